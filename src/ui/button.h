#pragma once

#include <cstdint>

// A clickable rectangle with a centred label, polled once per tick: a click is reported when
// the left mouse button is seen up after it was seen down with the pointer inside.
class Button {
public:
    // A label longer than 25 characters is cut to 25.
    Button(const char* text, int left, int top, int right, int bottom);

    bool Clicked();
    void Draw() const;
    void Disable() { disabled = true; }
    void Enable() { disabled = false; }

    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
    bool armed = false;
    bool disabled = false;
    char label[26];
    std::int32_t labelLength;

private:
    bool PointerInside() const;
};
