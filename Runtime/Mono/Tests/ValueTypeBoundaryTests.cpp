// The engine's native math types handed to managed code by value and by reference: managed code
// must see the same fields and hand back the same bits.

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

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
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "ScriptingTestEnvironment.h"

namespace
{
// A NaN payload, a signalling NaN, both zeros, a denormal, infinities and ordinary values: patterns
// that a detour through another register class or type would disturb.
const uint32_t kPatterns[] = {0x7FC12345, 0x80000000, 0x00000001, 0xFF800000, 0x3FC00000, 0xC0100000,
                              0x3EAAAAAB, 0x7149F2CA, 0xFFA00001, 0x00000000, 0x40E00000, 0x8DA24260,
                              0x42F6E979, 0x3DCCCCCD, 0xC0400000, 0x42280000};
constexpr int kPatternCount = sizeof(kPatterns) / sizeof(kPatterns[0]);

// Copies the bits instead of converting a number. The index wraps at 16, so 18 gives the pattern
// at 2; it must not be negative.
float Pattern(int i)
{
    float value;
    std::memcpy(&value, &kPatterns[i % kPatternCount], sizeof(value));
    return value;
}

// Every float of a float-only record, filled from the patterns starting at offset.
template <class T>
T Filled(int offset)
{
    // Only the size is checked here; that T holds nothing but floats is for the caller to ensure.
    static_assert(sizeof(T) % sizeof(float) == 0, "float records only");
    T value;
    float* words = reinterpret_cast<float*>(&value);
    // For a Vector3f at offset 14 the three fields get patterns 14, 15 and 0.
    for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i)
        words[i] = Pattern(offset + static_cast<int>(i));
    return value;
}

// Writes the bits in hex, so 1.5 and -2.25 become "3fc00000 c0100000". Text of the bits is
// compared because float comparison would call a NaN unequal to itself and the two zeros equal.
std::string Words(const float* fields, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, &fields[i], sizeof(bits));
        text += FormatString(i == 0 ? "%08x" : " %08x", bits);
    }
    return text;
}

// The native fields by name, in the order the managed Describe lists the managed fields.
std::string NativeWords(const Vector2f& v)
{
    // The fields are taken by name and not by walking memory, so two fields laid out in a
    // different order on the managed side show up as swapped words.
    const float fields[] = {v.x, v.y};
    return Words(fields, 2);
}
std::string NativeWords(const Vector3f& v)
{
    const float fields[] = {v.x, v.y, v.z};
    return Words(fields, 3);
}
std::string NativeWords(const Vector4f& v)
{
    const float fields[] = {v.x, v.y, v.z, v.w};
    return Words(fields, 4);
}
std::string NativeWords(const Quaternionf& q)
{
    const float fields[] = {q.x, q.y, q.z, q.w};
    return Words(fields, 4);
}
std::string NativeWords(const ColorRGBA& c)
{
    const float fields[] = {c.r, c.g, c.b, c.a};
    return Words(fields, 4);
}
std::string NativeWords(const Rectf& r)
{
    const float fields[] = {r.x, r.y, r.width, r.height};
    return Words(fields, 4);
}
std::string NativeWords(const Matrix4x4f& m)
{
    float fields[16];
    // Lists the elements column by column: row 1 of column 2 lands at index 9. Going through Get
    // keeps this independent of how the matrix stores them.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            fields[row + 4 * column] = m.Get(row, column);
    return Words(fields, 16);
}
// Gives six words, the center's three and then the extent's, with the same single space between
// all of them.
std::string NativeWords(const AABB& b) { return NativeWords(b.m_Center) + " " + NativeWords(b.m_Extent); }
std::string NativeWords(const Ray& r) { return NativeWords(r.origin) + " " + NativeWords(r.direction); }
std::string NativeWords(const Plane& p) { return NativeWords(p.normal) + " " + Words(&p.distance, 1); }
// Bytes are written as two digits each, so this text has a different form from the float records.
std::string NativeWords(const ColorRGBABytes& c) { return FormatString("%02x %02x %02x %02x", c.r, c.g, c.b, c.a); }

// Calls static methods of the managed class ValueTypes, whose names are built from a verb and the
// type name, such as "DescribeVector2" and "SwapVector2". A new type needs both methods on the
// managed side.
class ValueTypeBoundaryTest : public testing::Test
{
protected:
    MonoObject* Call(const char* method, void** parameters)
    {
        MonoClass* klass = ScriptingTestEnvironment::TestClass("ValueTypes");
        // A parameter count of -1 accepts any number of parameters, so the name alone picks the
        // method and should not be overloaded.
        MonoMethod* found = klass ? mono_class_get_method_from_name(klass, method, -1) : nullptr;
        EXPECT_NE(found, nullptr) << method;
        // The failure is already recorded; null lets the caller go on or stop. ASSERT cannot be
        // used here because the method returns a value.
        if (!found)
            return nullptr;
        MonoObject* exception = nullptr;
        // The target is null because the methods are static. A managed exception arrives in the
        // last argument and is turned into a failed check and a null result.
        MonoObject* result = mono_runtime_invoke(found, nullptr, parameters, &exception);
        EXPECT_EQ(exception, nullptr) << method;
        return exception ? nullptr : result;
    }

    // The managed fields of value as managed code reads them.
    template <class T>
    std::string ManagedWords(const char* type, T value)
    {
        // For a value type the runtime expects a pointer to the data, here the method's own copy.
        void* parameters[] = {&value};
        MonoObject* text = Call(("Describe" + std::string(type)).c_str(), parameters);
        return text ? ConvertManagedString(reinterpret_cast<MonoString*>(text)) : "(no answer)";
    }

    // Swap is expected to return what the reference held and to store the first argument there.
    // The four checks cover reading, returning, writing through the reference and leaving the
    // caller's value argument alone.
    template <class T>
    void ExpectCrossesUnchanged(const char* type, const T& value, const T& other)
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(ManagedWords(type, value), NativeWords(value)) << "managed fields differ from the native ones";
        T byValue = value;
        T byReference = other;
        // Both arguments are passed as a pointer to the data; whether managed code gets a copy or
        // a reference depends on the method's signature.
        void* parameters[] = {&byValue, &byReference};
        MonoObject* returned = Call(("Swap" + std::string(type)).c_str(), parameters);
        // Has to stop here on null, because the next line unboxes the result.
        ASSERT_NE(returned, nullptr);
        EXPECT_EQ(std::memcmp(mono_object_unbox(returned), &other, sizeof(T)), 0) << "returned by value";
        EXPECT_EQ(std::memcmp(&byReference, &value, sizeof(T)), 0) << "written through the reference";
        EXPECT_EQ(std::memcmp(&byValue, &value, sizeof(T)), 0) << "the value argument is a copy";
    }
};

TEST_F(ValueTypeBoundaryTest, FloatRecordsCrossWithTheirBits)
{
    // Running through all 16 offsets puts every pattern in every field once. The second record
    // starts at another offset, never a multiple of 16 away, so each of its words differs from the
    // first record's word at the same place and a swap that did nothing would fail.
    for (int offset = 0; offset < kPatternCount; ++offset)
    {
        SCOPED_TRACE(offset);
        ExpectCrossesUnchanged("Vector2", Filled<Vector2f>(offset), Filled<Vector2f>(offset + 5));
        ExpectCrossesUnchanged("Vector3", Filled<Vector3f>(offset), Filled<Vector3f>(offset + 7));
        ExpectCrossesUnchanged("Vector4", Filled<Vector4f>(offset), Filled<Vector4f>(offset + 4));
        ExpectCrossesUnchanged("Quaternion", Filled<Quaternionf>(offset), Filled<Quaternionf>(offset + 9));
        ExpectCrossesUnchanged("Color", Filled<ColorRGBA>(offset), Filled<ColorRGBA>(offset + 8));
        ExpectCrossesUnchanged("Rect", Filled<Rectf>(offset), Filled<Rectf>(offset + 4));
        ExpectCrossesUnchanged("Matrix4x4", Filled<Matrix4x4f>(offset), Filled<Matrix4x4f>(offset + 3));
        ExpectCrossesUnchanged("Bounds", Filled<AABB>(offset), Filled<AABB>(offset + 6));
        ExpectCrossesUnchanged("Ray", Filled<Ray>(offset), Filled<Ray>(offset + 6));
        ExpectCrossesUnchanged("Plane", Filled<Plane>(offset), Filled<Plane>(offset + 4));
    }
}

TEST_F(ValueTypeBoundaryTest, ByteColoursKeepEachByteInPlace)
{
    // Each colour has four different bytes, so any change in channel order is noticed.
    ExpectCrossesUnchanged("Color32", ColorRGBABytes(0x01, 0x80, 0xFE, 0x7F), ColorRGBABytes(0xFF, 0x00, 0x10, 0x20));
}

// Through the engine assembly itself: managed arithmetic on native values, and a managed member
// that calls back into native code, give the bits native code computes.
TEST_F(ValueTypeBoundaryTest, EngineMembersTakeAndReturnNativeValues)
{
    MonoManager& manager = ScriptingTestEnvironment::Manager();
    MonoClass* vector3 = manager.GetClassFromAssembly("Vector3", "OrvunEngine", "OrvunEngine.dll");
    MonoClass* matrix = manager.GetClassFromAssembly("Matrix4x4", "OrvunEngine", "OrvunEngine.dll");
    ASSERT_NE(vector3, nullptr);
    ASSERT_NE(matrix, nullptr);

    Vector3f a(1.5f, -2.0f, 1e-30f);
    Vector3f b(4.0f, 0.25f, -3.0f);
    void* scaleArguments[] = {&a, &b};
    MonoObject* exception = nullptr;
    MonoObject* scaled = mono_runtime_invoke(mono_class_get_method_from_name(vector3, "Scale", 2), nullptr,
                                             scaleArguments, &exception);
    ASSERT_EQ(exception, nullptr);
    // Native code computes the expected value from the same inputs, and the bytes are compared, so
    // even a rounding difference in the last bit fails.
    const Vector3f expected = Scale(a, b);
    EXPECT_EQ(std::memcmp(mono_object_unbox(scaled), &expected, sizeof(expected)), 0);

    Vector3f position(5, 6, 7);
    // Has unit length, as 0.36 + 0.64 = 1, so it is a proper rotation.
    Quaternionf rotation(0.0f, 0.6f, 0.0f, 0.8f);
    Vector3f scale(2, 3, 4);
    void* trsArguments[] = {&position, &rotation, &scale};
    MonoObject* trs = mono_runtime_invoke(mono_class_get_method_from_name(matrix, "TRS", 3), nullptr, trsArguments,
                                          &exception);
    ASSERT_EQ(exception, nullptr);
    Matrix4x4f native;
    native.SetTRS(position, rotation, scale);
    // Compared as hex words and not with memcmp, so a failure shows which element differs.
    EXPECT_EQ(NativeWords(*static_cast<Matrix4x4f*>(mono_object_unbox(trs))), NativeWords(native));
}
}
