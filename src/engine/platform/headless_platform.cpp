/*
 * Plays a script back in place of a window. The constructor splits the events into three lists,
 * Poll feeds the ordinary ones into the input state, and AskPath serves dialogs from the other
 * two. Poll has to run before AskPath for a tick, because the tick it stores decides which waits
 * and answers are due.
 */
#include "engine/platform/headless_platform.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/stop_request.h"

// Copies the events, so the script may be a temporary. Each list keeps the script's tick order,
// which lets Poll and AskPath look only at the next entry.
HeadlessPlatform::HeadlessPlatform(const InputScript& script, bool fastTicks) : fast(fastTicks) {
    for (const ScriptEvent& event : script.Events()) {
        if (event.kind == ScriptEvent::Kind::Dialog) {
            dialogAnswers.push_back(event);
        } else if (event.kind == ScriptEvent::Kind::DialogWait) {
            dialogWaits.push_back(event);
        } else {
            events.push_back(event);
        }
    }
}

bool HeadlessPlatform::Open(const std::string&, int, int, std::string&) { return true; }

void HeadlessPlatform::Poll(long tick, InputState& input) {
    currentTick = tick;
    input.BeginPoll();
    // Events of ticks that were never polled still apply, late rather than never.
    while (nextEvent < events.size() && events[nextEvent].tick <= tick) {
        // nextEvent only moves forward, so an event applies once: with events at ticks 3 and 5,
        // Poll(4) applies the first alone.
        Apply(events[nextEvent], input);
        ++nextEvent;
    }
}

void HeadlessPlatform::Apply(const ScriptEvent& event, InputState& input) {
    switch (event.kind) {
    // The code indexes the array unchecked; the script parser admits only 0 to 255.
    case ScriptEvent::Kind::Key: input.newlyPressed[event.code] = true; break;
    case ScriptEvent::Kind::Mouse:
        input.mouseX = event.x;
        input.mouseY = event.y;
        break;
    case ScriptEvent::Kind::Down: input.buttonDown[event.button] = true; break;
    case ScriptEvent::Kind::Up: input.buttonDown[event.button] = false; break;
    case ScriptEvent::Kind::Move:
        input.moveX += event.x;
        input.moveY += event.y;
        input.moveWheel += event.wheel;
        break;
    case ScriptEvent::Kind::Quit: quitRequested = true; break;
    case ScriptEvent::Kind::Dialog:
    case ScriptEvent::Kind::DialogWait: break;  // kept apart, used by AskPath
    }
}

namespace {

// A scripted dialog gives up on a stop signal as a real one does.
void WaitUnlessStopped(std::chrono::milliseconds wait) {
    constexpr std::chrono::milliseconds kSlice{10};
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!StopRequested() && std::chrono::steady_clock::now() < end) {
        // The last slice is cut to what remains: a wait of 25 ms sleeps about 10, 10 and 5.
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(kSlice, end - std::chrono::steady_clock::now()));
    }
}

}  // namespace

void HeadlessPlatform::Present(Framebuffer&, std::span<const PixelRect>) { ++framesPresented; }

DialogAnswer HeadlessPlatform::AskPath(DialogKind kind, const std::string& currentName) {
    shownDialogs.push_back({currentTick, kind, currentName});
    if (!dialogWaits.empty() && dialogWaits.front().tick <= currentTick) {
        WaitUnlessStopped(std::chrono::milliseconds(dialogWaits.front().waitMilliseconds));
        dialogWaits.pop_front();
    }
    DialogAnswer answer;
    // Given up on, as a chooser ended by the stop is: cancelled.
    if (StopRequested()) return answer;
    // An answer for a later tick stays queued: one for tick 20 leaves a dialog at tick 10
    // cancelled.
    if (dialogAnswers.empty() || dialogAnswers.front().tick > currentTick) return answer;
    answer.confirmed = dialogAnswers.front().dialogConfirmed;
    answer.path = dialogAnswers.front().dialogPath;
    dialogAnswers.pop_front();
    return answer;
}
