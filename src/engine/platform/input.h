#pragma once

#include <array>

// DirectInput key codes: the PC keyboard's set-1 scan codes.
namespace KeyCode {
constexpr int Escape = 0x01;
constexpr int Digit1 = 0x02;
constexpr int Digit2 = 0x03;
constexpr int Digit3 = 0x04;
constexpr int Digit9 = 0x0A;
constexpr int Digit0 = 0x0B;
constexpr int Backspace = 0x0E;
constexpr int Q = 0x10;
constexpr int W = 0x11;
constexpr int E = 0x12;
constexpr int P = 0x19;
constexpr int LeftBracket = 0x1A;
constexpr int RightBracket = 0x1B;
constexpr int Enter = 0x1C;
constexpr int LeftCtrl = 0x1D;
constexpr int A = 0x1E;
constexpr int S = 0x1F;
constexpr int D = 0x20;
constexpr int G = 0x22;
constexpr int Grave = 0x29;
constexpr int Z = 0x2C;
constexpr int X = 0x2D;
constexpr int C = 0x2E;
constexpr int B = 0x30;
constexpr int N = 0x31;
constexpr int M = 0x32;
constexpr int Period = 0x34;
constexpr int LeftAlt = 0x38;
constexpr int Space = 0x39;
constexpr int F1 = 0x3B;
constexpr int F4 = 0x3E;
constexpr int F12 = 0x58;
constexpr int Home = 0xC7;
constexpr int Up = 0xC8;
constexpr int PageUp = 0xC9;
constexpr int Left = 0xCB;
constexpr int Right = 0xCD;
constexpr int End = 0xCF;
constexpr int Down = 0xD0;
constexpr int PageDown = 0xD1;
}  // namespace KeyCode

constexpr int kKeyCodeCount = 256;
constexpr int kMouseButtonCount = 3;

// What one poll, made before each tick, saw of the keyboard and the mouse.
struct InputState {
    std::array<bool, kKeyCodeCount> newlyPressed{};   // went down since the previous poll
    std::array<bool, kMouseButtonCount> buttonDown{};  // 0 left, 1 right, 2 middle
    int mouseX = 0;  // drawing pixels
    int mouseY = 0;
    int moveX = 0;  // movement since the previous poll; positive right
    int moveY = 0;  // positive down
    int moveWheel = 0;  // 120 per notch, positive away from the user

    // Start of a poll: presses and movements are per poll, held buttons and position stay.
    void BeginPoll() {
        newlyPressed.fill(false);
        moveX = moveY = moveWheel = 0;
    }
    bool KeyPressed(int code) const { return code >= 0 && code < kKeyCodeCount && newlyPressed[code]; }
    bool MouseDown(int button) const {
        return button >= 0 && button < kMouseButtonCount && buttonDown[button];
    }
    // Anything but the pointer and the buttons resting where the poll `before` left them: a
    // press, a movement, the wheel, another place or another button held.
    bool StirredSince(const InputState& before) const {
        for (const bool pressed : newlyPressed) {
            if (pressed) return true;
        }
        return moveX != 0 || moveY != 0 || moveWheel != 0 || mouseX != before.mouseX || mouseY != before.mouseY ||
               buttonDown != before.buttonDown;
    }
};
