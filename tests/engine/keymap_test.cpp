/*
 * Checks how SDL scancodes, which name physical key positions, become the program's own key codes,
 * and which keys count as a request to quit. A table pins chosen pairs, and a sweep over the whole
 * scancode range looks for collisions. Both are needed: the table says nothing of keys it leaves
 * out, and the sweep would accept a wrong code as long as it is unique. Code 0 means that a key
 * has none.
 */
#include "engine/platform/keymap.h"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/platform/input.h"

namespace {

// Some scancodes stand in the table twice, once with a number and once with a named constant, such
// as Space with 0x39 and with KeyCode::Space. Both rows pass only if the two are equal, so the
// table pins the constants as well.
struct KeyCase {
    SDL_Scancode scancode;
    int keyCode;
};

// Every key the program answers, and samples of the rest of the keyboard.
constexpr KeyCase kKeyCases[] = {
    {SDL_SCANCODE_1, KeyCode::Digit1}, {SDL_SCANCODE_2, KeyCode::Digit2},
    {SDL_SCANCODE_3, KeyCode::Digit3}, {SDL_SCANCODE_Q, KeyCode::Q},
    {SDL_SCANCODE_W, KeyCode::W},      {SDL_SCANCODE_E, KeyCode::E},
    {SDL_SCANCODE_A, KeyCode::A},      {SDL_SCANCODE_S, KeyCode::S},
    {SDL_SCANCODE_D, KeyCode::D},      {SDL_SCANCODE_Z, KeyCode::Z},
    {SDL_SCANCODE_X, KeyCode::X},      {SDL_SCANCODE_C, KeyCode::C},
    {SDL_SCANCODE_9, KeyCode::Digit9}, {SDL_SCANCODE_0, KeyCode::Digit0},
    {SDL_SCANCODE_GRAVE, 0x29},        {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
    {SDL_SCANCODE_F12, KeyCode::F12},  {SDL_SCANCODE_LCTRL, KeyCode::LeftCtrl},
    {SDL_SCANCODE_LALT, KeyCode::LeftAlt}, {SDL_SCANCODE_F4, KeyCode::F4},
    {SDL_SCANCODE_RETURN, 0x1C},       {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_M, 0x32},            {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_F1, 0x3B},           {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_F11, 0x57},          {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_7, 0x47},         {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},        {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_UP, 0xC8},           {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},        {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_DELETE, 0xD3},
    // The replay's keys.
    {SDL_SCANCODE_SPACE, KeyCode::Space},        {SDL_SCANCODE_PERIOD, KeyCode::Period},
    {SDL_SCANCODE_RIGHT, KeyCode::Right},        {SDL_SCANCODE_LEFT, KeyCode::Left},
    {SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},  {SDL_SCANCODE_PAGEUP, KeyCode::PageUp},
    {SDL_SCANCODE_HOME, KeyCode::Home},          {SDL_SCANCODE_END, KeyCode::End},
    {SDL_SCANCODE_RIGHTBRACKET, KeyCode::RightBracket}, {SDL_SCANCODE_LEFTBRACKET, KeyCode::LeftBracket},
    {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
};

TEST(KeyMap, MapsPhysicalKeysToScanCodes) {
    for (const KeyCase& key : kKeyCases) {
        EXPECT_EQ(KeyCodeFromScancode(key.scancode), key.keyCode)
            << "scancode " << key.scancode;
    }
}

TEST(KeyMap, NoTwoKeysShareACode) {
    // Remembers the first scancode seen for a code, so that a collision can name both keys.
    std::map<int, int> scancodeOfCode;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const int code = KeyCodeFromScancode(scancode);
        // Many keys may share 0, so it is left out of the search for duplicates.
        if (code == 0) continue;
        EXPECT_LT(code, kKeyCodeCount);
        // When the code is already there, emplace changes nothing and returns the earlier entry,
        // whose scancode goes into the message.
        const auto [place, added] = scancodeOfCode.emplace(code, scancode);
        EXPECT_TRUE(added) << "code " << code << " for scancodes " << place->second << " and "
                           << scancode;
    }
}

TEST(KeyMap, KeysWithoutACodeAndBadScancodesGiveZero) {
    // Two are real scancodes without a code; the others lie just below the range, just past its
    // end and far beyond it. The int casts give the list a single element type, which the loop
    // needs.
    for (const int scancode : {int{SDL_SCANCODE_UNKNOWN}, int{SDL_SCANCODE_AUDIONEXT}, -1,
                               int{SDL_NUM_SCANCODES}, 100000}) {
        EXPECT_EQ(KeyCodeFromScancode(scancode), 0) << scancode;
    }
}

TEST(KeyMap, QuitKeys) {
    struct QuitCase {
        int code;
        bool ctrl;
        bool alt;
        bool quits;
    };
    // Escape quits alone, but Q needs Ctrl and F4 needs Alt. F4 with Ctrl shows that one modifier
    // can't stand in for the other, and W with both that modifiers alone don't make a quit key.
    constexpr QuitCase kCases[] = {
        {KeyCode::Escape, false, false, true}, {KeyCode::Q, true, false, true},
        {KeyCode::Q, false, false, false},     {KeyCode::F4, false, true, true},
        {KeyCode::F4, true, false, false},     {KeyCode::W, true, true, false},
        {KeyCode::Digit0, false, false, false},
    };
    for (const QuitCase& key : kCases) {
        EXPECT_EQ(IsQuitKey(key.code, key.ctrl, key.alt), key.quits)
            << key.code << " ctrl " << key.ctrl << " alt " << key.alt;
    }
}

}  // namespace
