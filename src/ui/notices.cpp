#include "ui/notices.h"

#include <algorithm>
#include <utility>

#include "console.h"
#include "engine/color.h"
#include "engine/draw/renderer.h"
#include "engine/gamex.h"
#include "ui/overlay_color.h"

namespace {

constexpr Color kTextColor{255, 220, 110};
// Counted with the console's character width, wider than the font's, so that a line fits
// whatever the font.
constexpr std::size_t kLineChars =
    static_cast<std::size_t>((Notices::kRight - Notices::kLeft - 2 * Notices::kPadding) / Console::kCharWidth);

// A notice longer than the area is cut to it, so wrapping stops one line past what can show:
// enough to tell that an older notice does not fit whole, and cheap for a text of any length.
constexpr std::size_t kWrapLimit = Notices::kMaxLines + 1;

// One paragraph (no newline) into lines of at most kLineChars characters.
void WrapParagraph(std::string_view text, std::vector<std::string>& lines) {
    do {
        if (lines.size() == kWrapLimit) return;
        std::size_t cut = std::min(text.size(), kLineChars);
        if (cut < text.size()) {
            const std::size_t space = text.rfind(' ', cut);
            if (space != std::string_view::npos && space > 0) cut = space;
        }
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    } while (!text.empty());
}

}  // namespace

std::vector<std::string> Notices::Wrap(const std::string& text) {
    std::vector<std::string> lines;
    std::string_view rest = text;
    for (;;) {
        const std::size_t newline = rest.find('\n');
        WrapParagraph(rest.substr(0, newline), lines);
        if (newline == std::string_view::npos || lines.size() == kWrapLimit) return lines;
        rest.remove_prefix(newline + 1);
    }
}

std::vector<std::string> Notices::Fit(const std::string& text) {
    std::vector<std::string> lines = Wrap(text);
    if (lines.size() <= kMaxLines) return lines;
    lines.resize(kMaxLines);
    const std::string_view ellipsis = "...";
    std::string_view end = text;
    end.remove_prefix(end.rfind('\n') + 1);  // npos + 1 is 0: the whole text
    if (end.size() > kLineChars - ellipsis.size()) end.remove_prefix(end.size() - (kLineChars - ellipsis.size()));
    lines.back() = std::string(ellipsis).append(end);
    return lines;
}

void Notices::Show(const std::string& key, const std::string& text) {
    const auto same = std::find_if(notices.begin(), notices.end(),
                                   [&](const Notice& n) { return n.key == key; });
    // A condition that is reported again unchanged keeps its place; a changed text is news.
    if (same != notices.end() && same->text == text) return;
    Clear(key);
    Add({key, text, kLasting});
}

void Notices::Clear(const std::string& key) {
    const std::size_t cleared = std::erase_if(notices, [&](const Notice& n) {
        return n.key == key && (n.ticksLeft == kLasting || !key.empty());
    });
    if (cleared > 0) GameX.MarkChanged();
}

void Notices::Flash(const std::string& text, const std::string& key) {
    std::erase_if(notices, [&](const Notice& n) { return n.ticksLeft != kLasting && n.text == text; });
    Add({key, text, kFlashTicks});
}

void Notices::Add(Notice notice) {
    notices.push_back(std::move(notice));
    GameX.MarkChanged();
}

void Notices::Tick() {
    for (Notice& n : notices) {
        if (n.ticksLeft > 0) --n.ticksLeft;
    }
    if (std::erase_if(notices, [](const Notice& n) { return n.ticksLeft == 0; }) > 0) GameX.MarkChanged();
}

std::vector<std::pair<const Notices::Notice*, std::vector<std::string>>> Notices::Shown() const {
    std::vector<std::pair<const Notice*, std::vector<std::string>>> shown;
    std::size_t lineCount = 0;
    for (auto n = notices.rbegin(); n != notices.rend(); ++n) {
        std::vector<std::string> lines = shown.empty() ? Fit(n->text) : Wrap(n->text);
        if (lineCount + lines.size() > kMaxLines) break;
        lineCount += lines.size();
        shown.emplace_back(&*n, std::move(lines));
    }
    std::reverse(shown.begin(), shown.end());
    return shown;
}

std::vector<std::string> Notices::Texts() const {
    std::vector<std::string> texts;
    for (const auto& [notice, lines] : Shown()) texts.push_back(notice->text);
    return texts;
}

void Notices::Draw(Renderer& draw) const {
    const auto shown = Shown();
    if (shown.empty()) return;
    draw.FillRect(kOverlayBacking, kLeft, kTop, kRight, kBottom);
    int y = kTop + kPadding;
    for (const auto& [notice, lines] : shown) {
        for (const std::string& line : lines) {
            draw.DrawText(kLeft + kPadding, y, line, kTextColor);
            y += kLineSpacing;
        }
    }
}
