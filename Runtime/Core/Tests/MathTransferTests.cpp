// The stored forms of the math types, walked by their transfer routines with the small test
// visitors: field names, types and order, and write-then-read round trips.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "MathTransferTestVisitors.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/GradientNEW.h"
#include "Runtime/Core/Math/Matrix3x4f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"

namespace
{
// Goes through the visitor's own Transfer, so the type itself gets the first line and its fields
// are indented under it. The value is taken non-const because one transfer routine serves both
// reading and writing.
template <class T>
std::vector<std::string> Layout(T& value)
{
    TestLayoutTransfer layout;
    layout.Transfer(value, "Base");
    return layout.lines;
}

template <class T>
std::vector<uint8_t> Write(T& value)
{
    TestWriteTransfer writer;
    value.Transfer(writer);
    return writer.bytes;
}

// Reads into a default-constructed value and checks that the routine used the bytes exactly: none
// missing and none left over. A failed check is recorded, and the value is returned all the same.
template <class T>
T Read(const std::vector<uint8_t>& bytes)
{
    T value;
    TestReadTransfer reader(bytes);
    value.Transfer(reader);
    EXPECT_FALSE(reader.Overran());
    EXPECT_EQ(bytes.size(), reader.Position());
    return value;
}

TEST(MathTransferTest, GradientLayout)
{
    GradientNEW gradient;
    std::vector<std::string> expected = {"Base: GradientNEW"};
    for (int i = 0; i < 8; ++i)
    {
        // A gradient key is a byte colour, so it shows as one 32-bit word and not as four
        // channels.
        expected.push_back("  key" + std::to_string(i) + ": ColorRGBA");
        expected.push_back("    rgba: unsigned int");
    }
    for (int i = 0; i < 8; ++i)
        expected.push_back("  ctime" + std::to_string(i) + ": UInt16");
    for (int i = 0; i < 8; ++i)
        expected.push_back("  atime" + std::to_string(i) + ": UInt16");
    expected.push_back("  m_NumColorKeys: UInt8");
    expected.push_back("  m_NumAlphaKeys: UInt8");
    expected.push_back("  align");
    EXPECT_EQ(expected, Layout(gradient));
}

TEST(MathTransferTest, GradientBytesAndRoundTrip)
{
    GradientNEW gradient;
    // Different numbers of colour and alpha keys, so swapped counts would be noticed.
    const GradientNEW::ColorKey colors[3] = {
        {ColorRGBA(1, 0, 0), 0.0f}, {ColorRGBA(0, 0.5f, 0), 0.4f}, {ColorRGBA(0, 0, 1), 1.0f}};
    const GradientNEW::AlphaKey alphas[2] = {{0.25f, 0.0f}, {1.0f, 1.0f}};
    gradient.SetKeys(colors, 3, alphas, 2);

    const std::vector<uint8_t> bytes = Write(gradient);
    // 8 words, 16 times, 2 counts, then 2 bytes of alignment.
    ASSERT_EQ(68u, bytes.size());
    // key0 as its little-endian word: r, g, b, a.
    EXPECT_EQ(255, bytes[0]);
    EXPECT_EQ(0, bytes[1]);
    EXPECT_EQ(0, bytes[2]);
    // Colour and alpha keys share the words: the first alpha key, 0.25, lands in key0 as 0.25 *
    // 255 = 63.75, rounded to 64.
    EXPECT_EQ(64, bytes[3]);
    // The counts follow 8 * 4 bytes of colours and 16 * 2 bytes of times, which puts them at 64
    // and 65.
    EXPECT_EQ(3, bytes[64]);
    EXPECT_EQ(2, bytes[65]);
    EXPECT_EQ(0, bytes[66]);

    GradientNEW back = Read<GradientNEW>(bytes);
    // Writing the copy again compares every slot, including those beyond the key counts that
    // Evaluate would not show.
    EXPECT_EQ(bytes, Write(back));
    for (float t : {0.0f, 0.2f, 0.4f, 0.7f, 1.0f})
        EXPECT_EQ(gradient.Evaluate(t), back.Evaluate(t)) << t;
}

TEST(MathTransferTest, GradientReadRepairsKeyCounts)
{
    GradientNEW gradient;
    std::vector<uint8_t> bytes = Write(gradient);
    // key0 = (10, 20, 30, 40); colour count 1, alpha count 0.
    bytes[0] = 10;
    bytes[1] = 20;
    bytes[2] = 30;
    bytes[3] = 40;
    // The colour times start at byte 32 with two bytes each, so the second one is at 34.
    bytes[34] = 0x34;  // ctime1 low byte, replaced by the repair
    bytes[64] = 1;
    bytes[65] = 0;
    const GradientNEW repaired = Read<GradientNEW>(bytes);
    EXPECT_EQ(2, repaired.GetNumColorKeys());
    EXPECT_EQ(2, repaired.GetNumAlphaKeys());
    // The missing second key is a copy of the first, alpha included, placed at the far end of the
    // time range. The gradient is then constant.
    EXPECT_EQ(ColorRGBABytes(10, 20, 30, 40), repaired.GetKey(1));
    EXPECT_EQ(0, repaired.GetColorTime(0));
    EXPECT_EQ(65535, repaired.GetColorTime(1));
    EXPECT_EQ(65535, repaired.GetAlphaTime(1));

    // Counts beyond the eight slots would read past them: limited to eight.
    bytes[64] = 200;
    bytes[65] = 9;
    const GradientNEW limited = Read<GradientNEW>(bytes);
    EXPECT_EQ(8, limited.GetNumColorKeys());
    EXPECT_EQ(8, limited.GetNumAlphaKeys());
    // With all eight slots in use, evaluating and baking must both cope. Eight colour and eight
    // alpha times give at most 16 separate stops.
    limited.Evaluate(0.5f);
    BakedGradient baked;
    limited.Bake(baked);
    EXPECT_LE(baked.stopCount, 16u);
}

TEST(MathTransferTest, CurveLayouts)
{
    // The curve has no keys, yet the key's fields are listed, as the layout visitor describes a
    // default element.
    AnimationCurve curve;
    const std::vector<std::string> expected = {
        "Base: AnimationCurve version=2", "  m_Curve: vector", "    size: int", "    data: Keyframe",
        "      time: float", "      value: float", "      inSlope: float", "      outSlope: float",
        "  m_PreInfinity: int flags=1", "  m_PostInfinity: int flags=1"};
    EXPECT_EQ(expected, Layout(curve));

    AnimationCurveVec3 vectorCurve;
    const std::vector<std::string> vectorLines = Layout(vectorCurve);
    ASSERT_GT(vectorLines.size(), 6u);
    EXPECT_EQ("      value: Vector3f", vectorLines[5]);
    EXPECT_EQ("        x: float", vectorLines[6]);

    AnimationCurveQuat quaternionCurve;
    EXPECT_EQ("      value: Quaternionf", Layout(quaternionCurve)[5]);
}

TEST(MathTransferTest, CurveRoundTrip)
{
    AnimationCurve curve;
    Keyframe a(0.0f, 1.0f), b(0.5f, -2.0f), c(2.0f, 4.0f);
    b.inSlope = 3.0f;
    // An infinite slope has to survive storage as it is, and is checked after reading.
    b.outSlope = kInfinity;
    curve.AddKey(a);
    curve.AddKey(b);
    curve.AddKey(c);
    curve.SetPreInfinity(kWrapModePingPong);
    curve.SetPostInfinity(kWrapModeLoop);

    const std::vector<uint8_t> bytes = Write(curve);
    // Count, three 16-byte keys, two wrap codes.
    ASSERT_EQ(4u + 48u + 8u, bytes.size());
    // The wrap codes follow the count and the keys: 4 + 3 * 16 = 52, then 56.
    int32_t pre, post;
    std::memcpy(&pre, &bytes[52], 4);
    std::memcpy(&post, &bytes[56], 4);
    // The file holds the internal codes, not the public wrap modes. The getters translate back, as
    // the checks after the read show.
    EXPECT_EQ(kInternalWrapModePingPong, pre);
    EXPECT_EQ(kInternalWrapModeRepeat, post);

    AnimationCurve back = Read<AnimationCurve>(bytes);
    ASSERT_EQ(3, back.GetKeyCount());
    EXPECT_EQ(kInfinity, back.GetKey(1).outSlope);
    EXPECT_EQ(kWrapModePingPong, back.GetPreInfinity());
    EXPECT_EQ(kWrapModeLoop, back.GetPostInfinity());
    // The keys span 0 to 2, so -1 and 3.3 go through the two wrap modes and the other times fall
    // between keys.
    for (float t : {-1.0f, 0.25f, 1.0f, 3.3f})
        EXPECT_EQ(curve.Evaluate(t), back.Evaluate(t)) << t;
}

TEST(MathTransferTest, ReadingReplacesWhatWasCached)
{
    AnimationCurve target;
    target.AddKey(Keyframe(0.0f, 1.0f));
    target.AddKey(Keyframe(1.0f, 1.0f));
    // Evaluates before the read on purpose, so that whatever the curve remembers from this lookup
    // is in place. The same time is asked again afterwards, and a leftover would answer 1 and not
    // 5.
    EXPECT_EQ(1.0f, target.Evaluate(0.5f));

    AnimationCurve source;
    source.AddKey(Keyframe(0.0f, 5.0f));
    source.AddKey(Keyframe(1.0f, 5.0f));
    const std::vector<uint8_t> bytes = Write(source);
    TestReadTransfer reader(bytes);
    // Reads into the existing curve, since the Read helper would start from a new one with nothing
    // cached.
    target.Transfer(reader);
    EXPECT_EQ(5.0f, target.Evaluate(0.5f));
}

TEST(MathTransferTest, StoredCurveWithOneTimeStaysFiniteWhenWrapped)
{
    // Keys that share a time cannot be made by AddKey but can come from a file.
    AnimationCurve twoKeys;
    twoKeys.AddKey(Keyframe(1.0f, 2.0f));
    twoKeys.AddKey(Keyframe(2.0f, 3.0f));
    twoKeys.SetPreInfinity(kWrapModeLoop);
    twoKeys.SetPostInfinity(kWrapModePingPong);
    std::vector<uint8_t> bytes = Write(twoKeys);
    const float sameTime = 1.0f;
    // Skips the count and the first key to reach the second key's time, moving it from 2 to 1.
    // Both keys then share a time and the curve has length zero, where wrapping by a division or
    // remainder would give NaN.
    std::memcpy(&bytes[4 + 16], &sameTime, 4);
    AnimationCurve curve = Read<AnimationCurve>(bytes);
    for (float t : {-5.0f, 0.5f, 1.0f, 1.5f, 9.0f})
        EXPECT_TRUE(std::isfinite(curve.Evaluate(t))) << t;
}

TEST(MathTransferTest, MatrixElementsAreStoredRowByRow)
{
    Matrix4x4f m;
    // Each element holds its own memory index, so a stored value tells where it came from.
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    const std::vector<std::string> lines = Layout(m);
    ASSERT_EQ(17u, lines.size());
    EXPECT_EQ("Base: Matrix4x4f", lines[0]);
    EXPECT_EQ("  e00: float", lines[1]);
    EXPECT_EQ("  e01: float", lines[2]);
    EXPECT_EQ("  e10: float", lines[5]);
    EXPECT_EQ("  e33: float", lines[16]);

    const std::vector<uint8_t> bytes = Write(m);
    float stored[16];
    std::memcpy(stored, bytes.data(), sizeof(stored));
    // e01 is row 0, column 1: index 4 in memory.
    EXPECT_EQ(0.0f, stored[0]);
    EXPECT_EQ(4.0f, stored[1]);
    // Row 1, column 0 comes fifth in the stored order but is index 1 in memory.
    EXPECT_EQ(1.0f, stored[4]);
    const Matrix4x4f back = Read<Matrix4x4f>(bytes);
    EXPECT_EQ(0, std::memcmp(&m, &back, sizeof(m)));

    Matrix3x4f compact(m);
    const std::vector<std::string> compactLines = Layout(compact);
    // One line for the type and twelve for three rows of four. The bottom row is not stored.
    ASSERT_EQ(13u, compactLines.size());
    EXPECT_EQ("  e23: float", compactLines[12]);
    const std::vector<uint8_t> compactBytes = Write(compact);
    const Matrix3x4f compactBack = Read<Matrix3x4f>(compactBytes);
    EXPECT_EQ(0, std::memcmp(&compact, &compactBack, sizeof(compact)));
}

// Records where each field lives, as a visitor that binds fields by address does.
class AddressTransfer
{
public:
    std::vector<const void*> addresses;

    template <class T>
    void Transfer(T& value, const char*, int = 0)
    {
        addresses.push_back(&value);
    }
};

// The routine must hand over the colour's own storage. Passing a temporary word and copying it
// back would work for reading and writing, but leave an address-binding visitor with a dangling
// pointer.
TEST(MathTransferTest, ByteColourIsTransferredInPlace)
{
    ColorRGBABytes color(1, 2, 3, 4);
    AddressTransfer visitor;
    color.Transfer(visitor);
    ASSERT_EQ(1u, visitor.addresses.size());
    EXPECT_EQ(static_cast<const void*>(&color), visitor.addresses[0]);
}

TEST(MathTransferTest, ValueTypesRoundTrip)
{
    Vector2f v2(1, 2);
    Vector3f v3(3, 4, 5);
    Vector4f v4(6, 7, 8, 9);
    Quaternionf q(0.1f, 0.2f, 0.3f, 0.9f);
    ColorRGBA color(0.1f, 0.2f, 0.3f, 0.4f);
    ColorRGBABytes bytesColor(1, 2, 3, 4);
    AABB box(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    Rectf rect(1, 2, 30, 40);

    // The temporary byte vector lives until the end of the full expression, so the reader's
    // reference to it holds.
    EXPECT_EQ(v2, Read<Vector2f>(Write(v2)));
    EXPECT_EQ(v3, Read<Vector3f>(Write(v3)));
    EXPECT_EQ(v4, Read<Vector4f>(Write(v4)));
    EXPECT_EQ(q, Read<Quaternionf>(Write(q)));
    EXPECT_EQ(color, Read<ColorRGBA>(Write(color)));
    EXPECT_EQ(bytesColor, Read<ColorRGBABytes>(Write(bytesColor)));
    EXPECT_EQ(box, Read<AABB>(Write(box)));
    EXPECT_EQ(rect, Read<Rectf>(Write(rect)));

    const std::vector<std::string> boxLines = {"Base: AABB",     "  m_Center: Vector3f", "    x: float",
                                               "    y: float",   "    z: float",         "  m_Extent: Vector3f",
                                               "    x: float",   "    y: float",         "    z: float"};
    EXPECT_EQ(boxLines, Layout(box));
    EXPECT_EQ((std::vector<std::string>{"Base: Rectf version=2", "  x: float", "  y: float", "  width: float",
                                        "  height: float"}),
              Layout(rect));
    EXPECT_EQ((std::vector<std::string>{"Base: ColorRGBA", "  r: float flags=1", "  g: float flags=1",
                                        "  b: float flags=1", "  a: float flags=1"}),
              Layout(color));
    // The byte colour goes by the same type name as the float colour, and only the fields tell
    // them apart: one word against four floats.
    EXPECT_EQ((std::vector<std::string>{"Base: ColorRGBA", "  rgba: unsigned int"}), Layout(bytesColor));
    // Red is the lowest byte of the word and alpha the highest.
    EXPECT_EQ(0x04030201u, bytesColor.GetUInt32());
}
}
