/*
 * Gives managed tests two calls for each math type that crosses the script boundary: one swaps a
 * value passed by value with one passed by reference, the other spells out the fields as native
 * code reads them. A Describe overload per type feeds its fields to FieldWords, which joins them
 * into one string. Comparing bit patterns shows a misplaced or altered field that rounded decimal
 * text could hide.
 */
#include "Runtime/Mono/Testing/ValueTypeNatives.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
// The value as the native type sees it: its fields by name, each as its bit pattern in hex.
class FieldWords
{
public:
    // Copying the bytes keeps the exact pattern: 1.0f gives "3f800000", and -0.0f gives "80000000"
    // although it compares equal to zero.
    FieldWords& Add(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return Append(FormatString("%08x", bits));
    }
    // Bytes get two digits, so 255 becomes "ff" and a byte colour reads as four short words where
    // a float colour has four long ones.
    FieldWords& Add(uint8_t value) { return Append(FormatString("%02x", value)); }
    FieldWords& Add(const Vector3f& v) { return Add(v.x).Add(v.y).Add(v.z); }
    MonoString* ToManaged() const { return StdStringToManaged(m_Text); }

private:
    FieldWords& Append(const std::string& word)
    {
        // The space goes only between words: 1 and 2 as floats give "3f800000 40000000".
        m_Text += (m_Text.empty() ? "" : " ") + word;
        return *this;
    }

    std::string m_Text;
};

MonoString* Describe(const Vector2f& v) { return FieldWords().Add(v.x).Add(v.y).ToManaged(); }
MonoString* Describe(const Vector3f& v) { return FieldWords().Add(v).ToManaged(); }
MonoString* Describe(const Vector4f& v) { return FieldWords().Add(v.x).Add(v.y).Add(v.z).Add(v.w).ToManaged(); }
MonoString* Describe(const Quaternionf& q) { return FieldWords().Add(q.x).Add(q.y).Add(q.z).Add(q.w).ToManaged(); }
MonoString* Describe(const ColorRGBA& c) { return FieldWords().Add(c.r).Add(c.g).Add(c.b).Add(c.a).ToManaged(); }
MonoString* Describe(const ColorRGBABytes& c) { return FieldWords().Add(c.r).Add(c.g).Add(c.b).Add(c.a).ToManaged(); }
MonoString* Describe(const Rectf& r)
{
    return FieldWords().Add(r.x).Add(r.y).Add(r.width).Add(r.height).ToManaged();
}
MonoString* Describe(const AABB& b) { return FieldWords().Add(b.m_Center).Add(b.m_Extent).ToManaged(); }
MonoString* Describe(const Ray& r) { return FieldWords().Add(r.origin).Add(r.direction).ToManaged(); }
MonoString* Describe(const Plane& p) { return FieldWords().Add(p.normal).Add(p.distance).ToManaged(); }

// Element (row, column) by the native accessor, walking storage order.
MonoString* Describe(const Matrix4x4f& m)
{
    FieldWords words;
    // The row runs fastest, so the order is (0,0), (1,0), (2,0), (3,0), (0,1) and so on; element
    // (0,3) is the thirteenth word. Swapping the loops would list the transpose.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            words.Add(m.Get(row, column));
    return words.ToManaged();
}

// Takes one value by value and one by reference, swaps them and returns the old referenced value
// by value: every way a value crosses in one call.
template <class T>
T Swap(T byValue, T* byReference)
{
    // Saved before the write below, which would otherwise destroy the value to be returned.
    const T previous = *byReference;
    *byReference = byValue;
    return previous;
}

// Takes a pointer because the managed side passes the value by reference; T picks the Describe
// overload at compile time.
template <class T>
MonoString* DescribeByReference(const T* value)
{
    return Describe(*value);
}

// Each use makes two table rows, the managed name being pasted onto the method name: (Color32,
// ColorRGBABytes) gives SwapColor32 and DescribeColor32, both instantiated for ColorRGBABytes.
#define VALUE_TYPE_NATIVES(managed, native)                                                      \
    {"OrvunEngineTests.BoundaryNatives::Swap" #managed, reinterpret_cast<const void*>(Swap<native>)}, \
    {"OrvunEngineTests.BoundaryNatives::Describe" #managed,                                         \
     reinterpret_cast<const void*>(DescribeByReference<native>)}

const InternalCallEntry kValueTypeNatives[] = {
    VALUE_TYPE_NATIVES(Vector2, Vector2f),
    VALUE_TYPE_NATIVES(Vector3, Vector3f),
    VALUE_TYPE_NATIVES(Vector4, Vector4f),
    VALUE_TYPE_NATIVES(Quaternion, Quaternionf),
    VALUE_TYPE_NATIVES(Color, ColorRGBA),
    VALUE_TYPE_NATIVES(Color32, ColorRGBABytes),
    VALUE_TYPE_NATIVES(Rect, Rectf),
    VALUE_TYPE_NATIVES(Matrix4x4, Matrix4x4f),
    VALUE_TYPE_NATIVES(Bounds, AABB),
    VALUE_TYPE_NATIVES(Ray, Ray),
    VALUE_TYPE_NATIVES(Plane, Plane),
};

#undef VALUE_TYPE_NATIVES
}

void AddValueTypeTestNatives()
{
    // The count is taken from the expanded table, two rows per type, so a type added above is
    // registered without further change.
    AddInternalCalls(kValueTypeNatives, sizeof(kValueTypeNatives) / sizeof(kValueTypeNatives[0]));
}
