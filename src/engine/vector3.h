/*
 * Plain value arithmetic on three floats, shared by the code that places points and directions.
 * Every operator but += and -= leaves its operands alone and returns a new value.
 */
#pragma once

#include "engine/float_math.h"

// The engine's three-float value type. Arithmetic stays in single precision.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    // Compares the floats exactly, with no tolerance: 0 equals -0, and a vector holding a NaN is
    // unequal even to itself.
    constexpr bool operator==(const Vector3&) const = default;

    float Length() const { return FSqrt(x * x + y * y + z * z); }

    // A zero vector has no direction and stays as it is.
    Vector3 Normalized() const {
        const float length = Length();
        // Dividing by a zero length would give NaNs.
        if (length == 0.0f) return *this;
        return {x / length, y / length, z / length};
    }

};

constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Right-handed: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping the two flips the sign.
constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
