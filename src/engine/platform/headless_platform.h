#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/platform/input_script.h"
#include "engine/platform/platform.h"

// The back end without a window: input comes from a script, frames go nowhere, file dialogs
// take the script's queued answers.
class HeadlessPlatform : public Platform {
public:
    struct ShownDialog {
        long tick;
        DialogKind kind;
        std::string currentName;
    };

    // `fast`: ticks run back to back instead of at the clock's pace.
    explicit HeadlessPlatform(const InputScript& script = {}, bool fast = false);

    bool Open(const std::string& title, int width, int height, std::string& error) override;
    void Poll(long tick, InputState& input) override;
    bool QuitRequested() const override { return quitRequested; }
    void Present(Framebuffer& frame, std::span<const PixelRect> changed) override;
    // The earliest queued answer whose tick has come; none: cancelled. A scripted wait whose
    // tick has come holds the answer back that long.
    DialogAnswer AskPath(DialogKind kind, const std::string& currentName) override;
    bool Paced() const override { return !fast; }

    long FramesPresented() const { return framesPresented; }
    const std::vector<ShownDialog>& ShownDialogs() const { return shownDialogs; }

private:
    void Apply(const ScriptEvent& event, InputState& input);

    std::vector<ScriptEvent> events;  // all but the dialog answers, by tick
    std::size_t nextEvent = 0;
    std::deque<ScriptEvent> dialogAnswers;  // by tick
    std::deque<ScriptEvent> dialogWaits;    // by tick
    std::vector<ShownDialog> shownDialogs;
    long currentTick = 0;
    long framesPresented = 0;
    bool quitRequested = false;
    bool fast;
};
