#pragma once

#include "engine/platform/input.h"

// Translation of the window back end's physical key positions (SDL scancodes, passed as int so
// that this header stays free of SDL) into DirectInput key codes, the PC keyboard's set-1 scan
// codes with 0x80 added for the E0-prefixed keys. The positions are those of a US layout.

// The DirectInput code of an SDL scancode; 0 for a key that has none (in sdl_keymap.cpp).
int KeyCodeFromScancode(int sdlScancode);

// Whether a newly pressed key, with the modifiers held at that moment, is one of the keys on
// which the engine closes its window: Escape, Ctrl+Q, Alt+F4.
constexpr bool IsQuitKey(int keyCode, bool ctrlHeld, bool altHeld) {
    return keyCode == KeyCode::Escape || (keyCode == KeyCode::Q && ctrlHeld) ||
           (keyCode == KeyCode::F4 && altHeld);
}
