#include "ui/button.h"

#include <cstdio>
#include <cstring>

#include "engine/color.h"
#include "engine/gamex.h"

namespace {
constexpr Color kFrameColor{255, 255, 255};
constexpr Color kDisabledFace{152, 152, 166};
constexpr Color kArmedFace{185, 223, 251};
constexpr Color kNormalFace{40, 155, 242};
constexpr Color kLabelColor{255, 255, 255};
constexpr double kHalfCharWidth = 3.4;  // the centring assumes 6.8 pixels per character
constexpr int kHalfLineHeight = 7;
}  // namespace

Button::Button(const char* text, int left_, int top_, int right_, int bottom_)
    : left(left_), top(top_), right(right_), bottom(bottom_) {
    std::snprintf(label, sizeof(label), "%s", text);
    labelLength = static_cast<std::int32_t>(std::strlen(label));
}

// On an edge counts as outside.
bool Button::PointerInside() const {
    const int mx = GameX.MouseX();
    const int my = GameX.MouseY();
    return left < mx && mx < right && top < my && my < bottom;
}

bool Button::Clicked() {
    if (disabled) {
        return false;  // an armed button stays armed and clicks once enabled again
    }
    if (GameX.MouseDown(0)) {
        // Pressing outside and moving in while holding also arms the button.
        armed = armed || PointerInside();
        return false;
    }
    const bool wasArmed = armed;
    armed = false;
    return wasArmed;
}

void Button::Draw() const {
    Renderer& draw = GameX.Draw();
    draw.FillRect(kFrameColor, left, top, right, bottom);
    const Color face = disabled ? kDisabledFace : armed ? kArmedFace : kNormalFace;
    draw.FillRect(face, left + 1, top + 1, right - 1, bottom - 1);
    const int x = static_cast<int>((left + right) / 2 - labelLength * kHalfCharWidth);
    draw.DrawText(x, (top + bottom) / 2 - kHalfLineHeight, label, kLabelColor);
}
