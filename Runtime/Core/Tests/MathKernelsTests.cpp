// Every kernel against a plain scalar loop of the same arithmetic order, bit for bit, on random
// input from fixed seeds.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Core/Math/TransformVertexKernels.h"

namespace
{
// Fills the bytes behind an expected output, so a kernel that writes too far changes one of them
// and the byte checks report where.
constexpr uint8_t kSentinel = 0xA5;

// Input source whose whole sequence follows from its seed, so a failing case comes back on the
// next run. The draws depend on call order: adding one in the middle changes all values after it.
class Random
{
public:
    explicit Random(uint32_t seed) : m_Engine(seed) {}
    float Next(float lo = -4.0f, float hi = 4.0f) { return std::uniform_real_distribution<float>(lo, hi)(m_Engine); }
    // Count must be above zero because it is the divisor. The remainder favours low indices very
    // slightly, which does not matter for picking bones.
    int NextIndex(int count) { return static_cast<int>(m_Engine() % static_cast<uint32_t>(count)); }
    Matrix4x4f NextMatrix()
    {
        Matrix4x4f m;
        // All sixteen elements are random, the bottom row included, so the matrices are general
        // ones and not rotations or affine transforms.
        for (float& e : m.m_Data)
            e = Next();
        return m;
    }

private:
    std::mt19937 m_Engine;
};

// Scalar references: sums run in index order, each product rounded before it is added.
void ReferenceMultiply(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Writes out while a and b are still being read, so out must be a separate matrix. With out
    // the same as a, column 0 of a would be gone before column 1 is computed.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c) +
                            a.Get(r, 3) * b.Get(3, c);
}

// Elements lie column by column: row r is m[r], m[r + 4], m[r + 8], and m[r + 12] is its
// translation. The point's w counts as 1, and the bottom row is neither read nor divided by. The
// translation is added last, and a kernel has to keep that order to give the same bits.
void ReferencePoint(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[r + 4] * p[1] + m[r + 8] * p[2] + m[r + 12];
}

// Same as ReferencePoint without the translation. The upper 3x3 part is used as it is, with no
// inverse transpose and no renormalising, so a scaled matrix gives scaled directions.
void ReferenceDirection(const float* m, const float* d, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * d[0] + m[r + 4] * d[1] + m[r + 8] * d[2];
}

// Blends the matrices first, and the caller then transforms by the single result. Transforming by
// each bone and blending the vectors would round differently. boneCount must be at least 1.
void ReferenceBlend(const Matrix4x4f* bones, const int* indices, const float* weights, int boneCount, float* m)
{
    for (int e = 0; e < 16; ++e)
    {
        // A single bone is copied without touching weights, which matches the one-bone kernels:
        // they take no weights at all.
        if (boneCount == 1)
        {
            m[e] = bones[indices[0]].m_Data[e];
            continue;
        }
        // Starts from the first product and not from zero, since 0.0f + -0.0f is +0.0f and the
        // lost sign would show in a bitwise comparison.
        float sum = bones[indices[0]].m_Data[e] * weights[0];
        for (int k = 1; k < boneCount; ++k)
            sum = sum + bones[indices[k]].m_Data[e] * weights[k];
        m[e] = sum;
    }
}

// Stricter than comparing floats: 0.0f and -0.0f differ here, and a NaN matches one with the same
// bits.
bool SameBits(const void* a, const void* b, size_t bytes) { return std::memcmp(a, b, bytes) == 0; }

TEST(MatrixKernelsTest, MultiplyMatchesScalarReference)
{
    Random random(1);
    for (int n = 0; n < 500; ++n)
    {
        const Matrix4x4f a = random.NextMatrix();
        const Matrix4x4f b = random.NextMatrix();
        Matrix4x4f expected, out;
        ReferenceMultiply(a, b, expected);
        MultiplyMatrices4x4(a, b, out);
        ASSERT_TRUE(SameBits(&expected, &out, sizeof(out))) << "pair " << n;

        // The output may be either input. A kernel that stored a result column before it had read
        // all it needs from that matrix would fail one of the next two checks.
        Matrix4x4f intoA = a;
        MultiplyMatrices4x4(intoA, b, intoA);
        ASSERT_TRUE(SameBits(&expected, &intoA, sizeof(out)));
        Matrix4x4f intoB = b;
        MultiplyMatrices4x4(a, intoB, intoB);
        ASSERT_TRUE(SameBits(&expected, &intoB, sizeof(out)));

        // Fixes the operand order of the operator: a *= b means a * b, not b * a.
        Matrix4x4f viaOperator = a;
        viaOperator *= b;
        ASSERT_TRUE(SameBits(&expected, &viaOperator, sizeof(out)));
    }
}

TEST(MatrixKernelsTest, CopyAndTranspose)
{
    Random random(2);
    const Matrix4x4f m = random.NextMatrix();
    Matrix4x4f copy, transposed, back;
    CopyMatrix4x4(m, copy);
    EXPECT_TRUE(SameBits(&m, &copy, sizeof(m)));
    TransposeMatrix4x4(m, transposed);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.Get(r, c), transposed.Get(c, r));
    // Transposing only moves elements, so doing it twice has to bring back the exact bits.
    TransposeMatrix4x4(transposed, back);
    EXPECT_TRUE(SameBits(&m, &back, sizeof(m)));
    // With source and destination the same, an element must be read before its mirror image is
    // stored over it.
    Matrix4x4f inPlace = m;
    TransposeMatrix4x4(inPlace, inPlace);
    EXPECT_TRUE(SameBits(&transposed, &inPlace, sizeof(m)));
}

TEST(MatrixKernelsTest, ArrayWithBaseInPlace)
{
    Random random(3);
    // An odd count, so a kernel that handled matrices in groups of two or four would also have to
    // get its remainder right.
    const int count = 37;
    const Matrix4x4f base = random.NextMatrix();
    std::vector<Matrix4x4f> a(count), b(count), expected(count), out(count);
    for (int i = 0; i < count; ++i)
    {
        a[i] = random.NextMatrix();
        b[i] = random.NextMatrix();
        Matrix4x4f ab;
        // The product is grouped as base * (a * b). Float multiplication is not associative, so
        // (base * a) * b could differ in the last bits and fail.
        ReferenceMultiply(a[i], b[i], ab);
        ReferenceMultiply(base, ab, expected[i]);
    }
    // Has to run before the in-place call, which destroys the contents of a.
    MultiplyMatrixArrayWithBase(base, a.data(), b.data(), out.data(), count);
    EXPECT_TRUE(SameBits(expected.data(), out.data(), count * sizeof(Matrix4x4f)));
    // The skinned renderer writes the palette over the world matrices.
    MultiplyMatrixArrayWithBase(base, a.data(), b.data(), a.data(), count);
    // The expected values were computed before a was overwritten, so they still hold for this
    // second result.
    EXPECT_TRUE(SameBits(expected.data(), a.data(), count * sizeof(Matrix4x4f)));
}

// One skinning kernel with its bone count and vertex size in floats.
struct SkinKernelCase
{
    // Exactly one of the three function pointers is set in each table row. RunSkin picks the
    // kernel by that pointer while ReferenceSkin goes by bones, so the two must agree.
    const char* name;
    int bones;
    // 3 for position, 6 with a normal, 10 with a tangent, whose fourth float is the handedness.
    int floats;
    // One-bone kernels read a plain stream of bone indices, one per vertex, in place of weight
    // records.
    void (*one)(const Matrix4x4f*, const float*, const float*, const int32_t*, float*);
    void (*two)(const Matrix4x4f*, const float*, const float*, const BoneWeights2*, float*);
    void (*four)(const Matrix4x4f*, const float*, const float*, const BoneWeights4*, float*);
};

const SkinKernelCase kSkinKernels[] = {
    {"SkinPosition1Bone", 1, 3, SkinPosition1Bone, nullptr, nullptr},
    {"SkinPositionNormal1Bone", 1, 6, SkinPositionNormal1Bone, nullptr, nullptr},
    {"SkinPositionNormalTangent1Bone", 1, 10, SkinPositionNormalTangent1Bone, nullptr, nullptr},
    {"SkinPosition2Bones", 2, 3, nullptr, SkinPosition2Bones, nullptr},
    {"SkinPositionNormal2Bones", 2, 6, nullptr, SkinPositionNormal2Bones, nullptr},
    {"SkinPositionNormalTangent2Bones", 2, 10, nullptr, SkinPositionNormalTangent2Bones, nullptr},
    {"SkinPosition4Bones", 4, 3, nullptr, nullptr, SkinPosition4Bones},
    {"SkinPositionNormal4Bones", 4, 6, nullptr, nullptr, SkinPositionNormal4Bones},
    {"SkinPositionNormalTangent4Bones", 4, 10, nullptr, nullptr, SkinPositionNormalTangent4Bones},
};

// Influences for one kernel in all three record layouts; the kernel reads the one of its kind.
struct Influences
{
    std::vector<int32_t> one;
    std::vector<BoneWeights2> two;
    std::vector<BoneWeights4> four;

    // Brings the three layouts to one form for the reference. bones must be 1, 2 or 4, since any
    // other value falls through to the four-bone records, and both output arrays need room for
    // that many entries.
    void Indices(int vertex, int bones, int* indices, float* weights) const
    {
        for (int k = 0; k < bones; ++k)
        {
            indices[k] = bones == 1 ? one[vertex] : (bones == 2 ? two[vertex].boneIndex[k] : four[vertex].boneIndex[k]);
            weights[k] = bones == 1 ? 1.0f : (bones == 2 ? two[vertex].weight[k] : four[vertex].weight[k]);
        }
    }
};

// Passes the input as a begin and end pointer, so the kernel gets no vertex count and has to stop
// by the end address.
void RunSkin(const SkinKernelCase& kernel, const Matrix4x4f* bones, const std::vector<float>& in,
             const Influences& influences, float* out)
{
    const float* end = in.data() + in.size();
    if (kernel.one)
        kernel.one(bones, in.data(), end, influences.one.data(), out);
    else if (kernel.two)
        kernel.two(bones, in.data(), end, influences.two.data(), out);
    else
        kernel.four(bones, in.data(), end, influences.four.data(), out);
}

// Blends one matrix per vertex, then applies it to each channel the vertex size implies. Input and
// output have the same packed layout.
void ReferenceSkin(int bones, int floats, const Matrix4x4f* palette, const std::vector<float>& in,
                   const Influences& influences, float* out)
{
    // The input must hold whole vertices: 70 floats at 10 per vertex make 7.
    const int count = static_cast<int>(in.size()) / floats;
    for (int v = 0; v < count; ++v)
    {
        // Sized for the largest case. With fewer bones the remaining entries stay unset, and
        // ReferenceBlend reads only the first ones.
        int indices[4];
        float weights[4];
        influences.Indices(v, bones, indices, weights);
        float m[16];
        ReferenceBlend(palette, indices, weights, bones, m);
        const float* src = &in[v * floats];
        float* dst = out + v * floats;
        ReferencePoint(m, src, dst);
        if (floats >= 6)
            ReferenceDirection(m, src + 3, dst + 3);
        // The tangent's xyz turns as a direction, while its w is a sign and is carried over
        // untouched.
        if (floats == 10)
        {
            ReferenceDirection(m, src + 6, dst + 6);
            dst[9] = src[9];
        }
    }
}

class SkinningKernelTest : public ::testing::Test
{
protected:
    static constexpr int kBoneCount = 24;

    // Runs before each test of the fixture, and the fixed seed gives each the same bone palette.
    void SetUp() override
    {
        Random random(5);
        for (Matrix4x4f& bone : m_Bones)
            bone = random.NextMatrix();
    }

    // Fills all three layouts whichever kernel is to run. The weights are independent draws
    // between 0 and 1, so they do not sum to 1, and a vertex may name the same bone twice. Both
    // are wanted: the kernels must match the reference without assuming tidy weights.
    Influences RandomInfluences(int count, uint32_t seed) const
    {
        Random random(seed);
        Influences influences;
        influences.one.resize(count);
        influences.two.resize(count);
        influences.four.resize(count);
        for (int v = 0; v < count; ++v)
        {
            influences.one[v] = random.NextIndex(kBoneCount);
            for (int k = 0; k < 2; ++k)
            {
                influences.two[v].boneIndex[k] = random.NextIndex(kBoneCount);
                influences.two[v].weight[k] = random.Next(0.0f, 1.0f);
            }
            for (int k = 0; k < 4; ++k)
            {
                influences.four[v].boneIndex[k] = random.NextIndex(kBoneCount);
                influences.four[v].weight[k] = random.Next(0.0f, 1.0f);
            }
        }
        return influences;
    }

    // Puts the palette on a 16-byte boundary whatever alignment the matrix type has by itself, as
    // aligned 128-bit loads require.
    alignas(16) Matrix4x4f m_Bones[kBoneCount];
};

TEST_F(SkinningKernelTest, EveryKernelMatchesScalarReferenceBitForBit)
{
    for (const SkinKernelCase& kernel : kSkinKernels)
    {
        SCOPED_TRACE(kernel.name);
        // One vertex, a pair, an odd count and a long run, to cover the start, the end and the
        // steady part of a kernel's loop.
        for (int count : {1, 2, 7, 300})
        {
            Random random(100 + count);
            std::vector<float> in(count * kernel.floats);
            for (float& f : in)
                f = random.Next();
            // Has a generator of its own, so the influences depend only on the vertex count and
            // are the same for every kernel, however many floats its vertices take.
            const Influences influences = RandomInfluences(count, 200 + count);

            std::vector<float> expected(in.size());
            ReferenceSkin(kernel.bones, kernel.floats, m_Bones, in, influences, expected.data());

            // Output with guard bytes after its end.
            std::vector<uint8_t> out(in.size() * sizeof(float) + 64, kSentinel);
            // For 7 vertices of 10 floats the kernel may write bytes 0 to 279. The guard bytes 280
            // to 343 must keep their value.
            RunSkin(kernel, m_Bones, in, influences, reinterpret_cast<float*>(out.data()));
            ASSERT_TRUE(SameBits(expected.data(), out.data(), in.size() * sizeof(float))) << count << " vertices";
            for (size_t i = in.size() * sizeof(float); i < out.size(); ++i)
                ASSERT_EQ(kSentinel, out[i]) << "wrote past the output at byte " << i;
        }
    }
}

// Multiplying by 1 is exact and adding a zero product leaves a nonzero element as it was, so the
// four-bone path has to reach the one-bone result bit for bit.
TEST_F(SkinningKernelTest, FourBonesWithOneFullWeightEqualOneBone)
{
    const int count = 50;
    Random random(9);
    std::vector<float> in(count * 10);
    for (float& f : in)
        f = random.Next();
    Influences influences = RandomInfluences(count, 10);
    for (int v = 0; v < count; ++v)
    {
        influences.four[v].boneIndex[0] = influences.one[v];
        influences.four[v].weight[0] = 1.0f;
        // Slots 1 to 3 keep their random bone indices. They still name valid bones with finite
        // elements, so their weighted products are zero and not NaN.
        influences.four[v].weight[1] = influences.four[v].weight[2] = influences.four[v].weight[3] = 0.0f;
    }
    std::vector<float> oneBone(in.size()), fourBones(in.size());
    SkinPositionNormalTangent1Bone(m_Bones, in.data(), in.data() + in.size(), influences.one.data(), oneBone.data());
    SkinPositionNormalTangent4Bones(m_Bones, in.data(), in.data() + in.size(), influences.four.data(),
                                    fourBones.data());
    EXPECT_TRUE(SameBits(oneBone.data(), fourBones.data(), in.size() * sizeof(float)));
}

TEST(SkinningKernelSemanticsTest, WeightsAreNotNormalisedNorNormalsOrTangents)
{
    alignas(16) Matrix4x4f bones[2];
    bones[0].SetScale(Vector3f(3, 3, 3));
    bones[1].SetScale(Vector3f(3, 3, 3));
    const float in[10] = {1, 2, 3, 0, 1, 0, 1, 0, 0, -1};
    // The weights come first, then the bone indices. Each bone appears twice, so each diagonal
    // element becomes 4 * 0.5 * 3 = 6.
    BoneWeights4 weights = {{0.5f, 0.5f, 0.5f, 0.5f}, {0, 1, 0, 1}};
    float out[10];
    SkinPositionNormalTangent4Bones(bones, in, in + 10, &weights, out);
    // Weights summing to 2 double the blended matrix: position scaled by 6.
    EXPECT_EQ(6.0f, out[0]);
    EXPECT_EQ(12.0f, out[1]);
    EXPECT_EQ(18.0f, out[2]);
    // Normal and tangent keep the scale; the handedness w is copied.
    EXPECT_EQ(6.0f, out[4]);
    EXPECT_EQ(6.0f, out[6]);
    EXPECT_EQ(-1.0f, out[9]);
}

// Source vertex for the transform kernels: position, normal, copied words, tangent and 4 bytes of
// padding, so that the stride differs from every packed size.
struct TransformLayout
{
    // Kept as an int so that tests can loop over the channel sets, and cast to the enum where a
    // kernel index is needed.
    int channels;
    int words;
    int normalOffset() const { return 12; }
    int copiedOffset() const { return channels == kTransformPosition ? 12 : 24; }
    // Without a tangent this points at the padding. The pointer is still passed to the kernel, but
    // the reference output then holds nothing from there.
    int tangentOffset() const { return copiedOffset() + words * 4; }
    // With a tangent and one copied word: copied at 24, tangent at 28, stride 28 + 16 + 4 = 48,
    // against 44 bytes packed.
    int stride() const { return tangentOffset() + (channels == kTransformPositionNormalTangent ? 16 : 0) + 4; }
    int packedSize() const
    {
        return (channels == kTransformPosition ? 12 : 24) + words * 4 +
               (channels == kTransformPositionNormalTangent ? 16 : 0);
    }
};

// The source advances by the stride and the output by what was written, so padding is dropped.
// Output order is position, normal, copied words, tangent. Floats go through memcpy since the
// vertices are only bytes here.
void ReferenceTransform(const TransformLayout& layout, const uint8_t* source, int count, const Matrix4x4f& m,
                        const Matrix4x4f& d, uint8_t* out)
{
    for (int v = 0; v < count; ++v, source += layout.stride())
    {
        float p[3], n[3], t[4], result[4];
        std::memcpy(p, source, 12);
        ReferencePoint(m.m_Data, p, result);
        std::memcpy(out, result, 12);
        out += 12;
        if (layout.channels != kTransformPosition)
        {
            std::memcpy(n, source + layout.normalOffset(), 12);
            ReferenceDirection(d.m_Data, n, result);
            std::memcpy(out, result, 12);
            out += 12;
        }
        // Copied as raw bytes, never as numbers. Zero words copy nothing and leave out where it
        // is.
        std::memcpy(out, source + layout.copiedOffset(), layout.words * 4);
        out += layout.words * 4;
        if (layout.channels == kTransformPositionNormalTangent)
        {
            std::memcpy(t, source + layout.tangentOffset(), 16);
            ReferenceDirection(d.m_Data, t, result);
            result[3] = t[3];
            std::memcpy(out, result, 16);
            out += 16;
        }
    }
}

TEST(TransformVertexKernelTest, EveryTableEntryMatchesScalarReference)
{
    Random random(21);
    const Matrix4x4f m = random.NextMatrix();
    // Directions have a matrix of their own: a kernel that turned them with the points' fails.
    const Matrix4x4f d = random.NextMatrix();
    // Relies on the channel sets being numbered from 0 without gaps, as the cast below turns the
    // counter into the enum.
    for (int channels = 0; channels < kTransformChannelSetCount; ++channels)
        for (int words = 0; words <= kTransformMaxCopiedWords; ++words)
        {
            const TransformLayout layout = {channels, words};
            const int entry = TransformVertexKernelIndex(static_cast<TransformVertexChannels>(channels), words);
            SCOPED_TRACE(entry);
            for (int count : {1, 3, 129})
            {
                // Every part of the stride is a multiple of 4 bytes, so the division leaves no
                // remainder: 3 vertices of 48 bytes are 36 floats.
                std::vector<float> words32(count * layout.stride() / 4);
                for (float& f : words32)
                    f = random.Next();
                const uint8_t* source = reinterpret_cast<const uint8_t*>(words32.data());
                const size_t bytes = static_cast<size_t>(count) * layout.packedSize();
                std::vector<uint8_t> expected(bytes);
                ReferenceTransform(layout, source, count, m, d, expected.data());

                std::vector<uint8_t> out(bytes + 64, kSentinel);
                // The copied words and the tangent have their own pointers into the first vertex,
                // and all of them advance by the one stride.
                TransformVertexKernelTable[entry](source, source + count * layout.stride(),
                                                  source + layout.copiedOffset(), m, d, out.data(), layout.stride(),
                                                  source + layout.tangentOffset());
                ASSERT_TRUE(SameBits(expected.data(), out.data(), bytes)) << count << " vertices";
                for (size_t i = bytes; i < out.size(); ++i)
                    ASSERT_EQ(kSentinel, out[i]) << "wrote past " << bytes << " bytes";
            }
        }
}

TEST(TransformVertexKernelTest, PackedSizesWithoutCopiedWords)
{
    // Indexed by channel set: position alone, with a normal (12 + 12), with a tangent too (24 +
    // 16).
    const int expected[3] = {12, 24, 40};
    for (int channels = 0; channels < kTransformChannelSetCount; ++channels)
        EXPECT_EQ(expected[channels], (TransformLayout{channels, 0}.packedSize()));
}

TEST(TransformVertexKernelTest, EntryThirteenPutsCopiedBytesBeforeTheTangent)
{
    // Position, normal, one copied word, tangent.
    const float source[15] = {1, 2, 3, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0};
    // An easily recognised bit pattern that comes back intact only if the word is copied and not
    // transformed or converted.
    const uint32_t marker = 0xDEADBEEFu;
    float vertex[15];
    std::memcpy(vertex, source, sizeof(vertex));
    std::memcpy(&vertex[6], &marker, 4);
    Matrix4x4f m;
    // A pure translation separates points from directions: the position moves to (11, 22, 33),
    // while normal and tangent must stay as they are.
    m.SetTranslate(Vector3f(10, 20, 30));
    // Exactly one packed vertex: 12 + 12 + 4 + 16 bytes.
    uint8_t out[44];
    std::memset(out, kSentinel, sizeof(out));
    ASSERT_EQ(13, TransformVertexKernelIndex(kTransformPositionNormalTangent, 1));
    // The end pointer is one float past the start, far less than the 60-byte stride, and one
    // vertex is still expected.
    TransformVertexKernelTable[13](vertex, vertex + 1, &vertex[6], m, m, out, 60, &vertex[7]);
    float position[3], normal[3], tangent[4];
    uint32_t copied;
    std::memcpy(position, out, 12);
    std::memcpy(normal, out + 12, 12);
    std::memcpy(&copied, out + 24, 4);
    std::memcpy(tangent, out + 28, 16);
    EXPECT_EQ(11.0f, position[0]);
    EXPECT_EQ(22.0f, position[1]);
    EXPECT_EQ(33.0f, position[2]);
    EXPECT_EQ(1.0f, normal[1]);
    EXPECT_EQ(marker, copied);
    EXPECT_EQ(1.0f, tangent[0]);
    EXPECT_EQ(-1.0f, tangent[3]);
}

TEST(TransformVertexKernelTest, StreamWithConstantWritesSpriteVertices)
{
    Random random(31);
    const Matrix4x4f m = random.NextMatrix();
    const int count = 65;
    // Each input vertex is a position and two more floats, 20 bytes. The output puts the constant
    // between them and so takes 24.
    std::vector<float> in(count * 5);
    for (float& f : in)
        f = random.Next();
    const uint32_t colour = 0x80FF4020u;
    std::vector<uint8_t> expected(count * 24);
    for (int v = 0; v < count; ++v)
    {
        float p[3];
        ReferencePoint(m.m_Data, &in[v * 5], p);
        std::memcpy(&expected[v * 24], p, 12);
        std::memcpy(&expected[v * 24 + 12], &colour, 4);
        // The two floats move from byte 12 of the input vertex to byte 16 of the output, behind
        // the colour.
        std::memcpy(&expected[v * 24 + 16], &in[v * 5 + 3], 8);
    }
    std::vector<uint8_t> out(count * 24 + 32, kSentinel);
    TransformVertexStreamWithConstant(in.data(), in.data() + in.size(), in.data() + 3, m, out.data(), 20, colour);
    EXPECT_TRUE(SameBits(expected.data(), out.data(), expected.size()));
    for (size_t i = expected.size(); i < out.size(); ++i)
        ASSERT_EQ(kSentinel, out[i]);
}
}
