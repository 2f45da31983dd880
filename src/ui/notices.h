#pragma once

#include <string>
#include <vector>

class Renderer;

// Failures that matter, shown in the 3D view where the user looks rather than only in the
// hidden console. A lasting notice stays until its key is cleared; a one-off fades after
// kFlashTicks ticks. The area holds three lines; the newest notice always shows, older ones
// only while they fit whole.
class Notices {
public:
    void Show(const std::string& key, const std::string& text);  // same key replaces
    void Clear(const std::string& key);
    // A one-off with a key also ends early when that key is cleared: news that a later
    // event makes stale, such as a failure before a success.
    void Flash(const std::string& text, const std::string& key = std::string());
    void Tick();  // once per tick: ages the one-offs
    void Draw(Renderer& draw) const;
    std::vector<std::string> Texts() const;  // what is shown, newest last

    static constexpr int kFlashTicks = 600;
    static constexpr int kLeft = 10;
    static constexpr int kTop = 616;
    static constexpr int kRight = 502;
    static constexpr int kBottom = 672;
    static constexpr int kMaxLines = 3;
    static constexpr int kLineSpacing = 15;
    static constexpr int kPadding = 5;

    // The lines a text takes in the area, at most one more than it holds: broken at spaces
    // where it can, at newlines, and inside a word longer than a line.
    static std::vector<std::string> Wrap(const std::string& text);
    // The lines the newest notice shows: its wrapped lines, or, when it needs more than the
    // area holds, the first ones with the text's end on the last, so that the reason after a
    // long path is not what gets cut.
    static std::vector<std::string> Fit(const std::string& text);

private:
    struct Notice {
        std::string key;  // may be empty for a one-off
        std::string text;
        int ticksLeft;  // a lasting notice never ages
    };
    static constexpr int kLasting = -1;

    void Add(Notice notice);
    // The notices that fit, newest last, each with its lines.
    std::vector<std::pair<const Notice*, std::vector<std::string>>> Shown() const;

    std::vector<Notice> notices;  // oldest first
};
