#include "engine/platform/headless_platform.h"

#include <chrono>
#include <thread>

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
        Apply(events[nextEvent], input);
        ++nextEvent;
    }
}

void HeadlessPlatform::Apply(const ScriptEvent& event, InputState& input) {
    switch (event.kind) {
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

void HeadlessPlatform::Present(const Framebuffer&) { ++framesPresented; }

DialogAnswer HeadlessPlatform::AskPath(DialogKind kind, const std::string& currentName) {
    shownDialogs.push_back({currentTick, kind, currentName});
    if (!dialogWaits.empty() && dialogWaits.front().tick <= currentTick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(dialogWaits.front().waitMilliseconds));
        dialogWaits.pop_front();
    }
    DialogAnswer answer;
    if (dialogAnswers.empty() || dialogAnswers.front().tick > currentTick) return answer;
    answer.confirmed = dialogAnswers.front().dialogConfirmed;
    answer.path = dialogAnswers.front().dialogPath;
    dialogAnswers.pop_front();
    return answer;
}
