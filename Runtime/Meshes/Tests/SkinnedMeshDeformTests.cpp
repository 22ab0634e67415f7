// Deforming one skinned mesh on the CPU: blend-shape frames, the bone kernels and the choice
// between the vector kernels (tight vertices) and the portable ones (any stride).

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshDeform.h"

namespace
{
// Deforms small hand-made vertex sets on the CPU and compares the result with poses worked out by
// hand. Vertices holds the source in a given layout, MakeShapes builds the blend-shape tables, and
// Request ties them to bones and weights and owns the destination. DeformSkinnedMesh then applies
// the shapes first and the bones second. The last test runs the same vertices through tight and
// padded strides, so the two families of kernels check each other.
struct Layout
{
    bool normals;
    bool tangents;
    int32_t stride;
    // Offsets are in bytes from the start of the vertex. An absent channel has offset 0, which is
    // also where the position lies, so only the flags tell whether a channel exists.
    int32_t normalOffset;
    int32_t tangentOffset;
};

// Positions and normals take three floats and tangents four, so the strides are 12, 12 + 12 = 24
// and 24 + 16 = 40.
constexpr Layout kP{false, false, 12, 0, 0};
constexpr Layout kPN{true, false, 24, 12, 0};
constexpr Layout kPNT{true, true, 40, 12, 24};

// Vertices of one layout as floats, with room for padding behind the channels.
struct Vertices
{
    Layout layout;
    std::vector<float> data;

    Vertices(const Layout& l, int count) : layout(l), data(size_t(l.stride / 4) * size_t(count), 0.0f) {}
    // Turns a byte position into a float index, so strides and offsets must be multiples of 4. In
    // the 40-byte layout, vertex 1 at offset 24 is float (40 + 24) / 4 = 16.
    float* At(int vertex, int offset) { return &data[size_t(vertex * layout.stride + offset) / 4]; }
    Vector3f Read(int vertex, int offset) const
    {
        const float* f = &data[size_t(vertex * layout.stride + offset) / 4];
        return Vector3f(f[0], f[1], f[2]);
    }
    // Writes as many floats as are given, without checking that they stay inside the channel.
    void Write(int vertex, int offset, std::initializer_list<float> values)
    {
        std::copy(values.begin(), values.end(), At(vertex, offset));
    }
    // Derived from the size of the storage: 30 floats at a stride of 40 bytes are 120 / 40 = 3
    // vertices.
    int Count() const { return int(data.size() * 4 / size_t(layout.stride)); }
};

// A request over the given vertices; matrices and weights live in the request's own buffer.
struct Request
{
    SkinMeshInfo info;
    // Starts out filled with -7, so floats the deformation never wrote stand out from zeros and
    // from copied source data.
    std::vector<float> out;

    // The info keeps raw pointers to the source, the skin and the shapes, so these must outlive
    // the request. It also points into the request's own output and at a buffer the destructor
    // frees, so a request must not be copied.
    Request(Vertices& in, int bonesPerVertex, const void* skin, const std::vector<Matrix4x4f>& bones,
            const std::vector<float>& weights = {}, const BlendShapeData* shapes = nullptr)
        : out(in.data.size(), -7.0f)
    {
        info.bonesPerVertex = bonesPerVertex;
        info.compactSkin = skin;
        info.boneCount = int32_t(bones.size());
        info.inVertices = in.data.data();
        info.outVertices = out.data();
        info.inStride = info.outStride = in.layout.stride;
        info.normalOffset = in.layout.normalOffset;
        info.tangentOffset = in.layout.tangentOffset;
        info.skinNormals = in.layout.normals;
        info.skinTangents = in.layout.tangents;
        info.vertexCount = in.Count();
        info.blendshapeCount = int32_t(weights.size());
        info.blendshapes = shapes;
        // Sizes the buffer from boneCount and blendshapeCount, so both must be set before this
        // call. The copies have to follow it, because they write into the arrays it provides; with
        // a count of zero they touch nothing.
        AllocateSkinBuffers(info, kMemSkinning);
        std::copy(bones.begin(), bones.end(), info.boneMatrices);
        std::copy(weights.begin(), weights.end(), info.blendshapeWeights);
    }
    ~Request() { FreeSkinBuffers(info, kMemSkinning); }
    Vector3f Read(int vertex, int offset) const
    {
        const float* f = &out[size_t(vertex * info.outStride + offset) / 4];
        return Vector3f(f[0], f[1], f[2]);
    }
    float ReadFloat(int vertex, int offset) const { return out[size_t(vertex * info.outStride + offset) / 4]; }
};

// The tolerance is absolute and applies to each component on its own.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// A channel per entry: frames with their full weights and one delta each at vertex 0.
struct ChannelCase
{
    ChannelCase(std::vector<float> weights, std::vector<Vector3f> deltas, bool normals = false,
                const Vector3f& normal = Vector3f())
        : fullWeights(std::move(weights)), positionDeltas(std::move(deltas)), hasNormals(normals), normalDelta(normal)
    {
    }
    // Runs parallel to positionDeltas: MakeShapes reads both with the same index, so they need the
    // same length.
    std::vector<float> fullWeights;
    std::vector<Vector3f> positionDeltas;
    bool hasNormals;
    // Shared by all frames of the channel, and copied into the shape data even when hasNormals is
    // false.
    Vector3f normalDelta;
};

// Flattens the channels into shared arrays: a channel names a range of frames, and a frame names a
// range of delta vertices. If the first channel has two frames, the second gets frameIndex 2 and
// its first frame gets firstVertex 2.
BlendShapeData MakeShapes(const std::vector<ChannelCase>& channels)
{
    BlendShapeData data;
    for (const ChannelCase& channelCase : channels)
    {
        MeshBlendShapeChannel channel;
        channel.name = "shape" + std::to_string(data.channels.size());
        // Taken before this channel's frames are appended, so it is the index of the first of
        // them.
        channel.frameIndex = int32_t(data.shapes.size());
        channel.frameCount = int32_t(channelCase.fullWeights.size());
        for (size_t f = 0; f < channelCase.fullWeights.size(); ++f)
        {
            MeshBlendShape frame;
            frame.firstVertex = uint32_t(data.vertices.size());
            frame.vertexCount = 1;
            frame.hasNormals = channelCase.hasNormals;
            BlendShapeVertex delta;
            delta.vertex = channelCase.positionDeltas[f];
            delta.normal = channelCase.normalDelta;
            delta.index = 0;
            data.vertices.push_back(delta);
            data.shapes.push_back(frame);
            // One full weight is added for each frame, which keeps fullWeights parallel to shapes.
            data.fullWeights.push_back(channelCase.fullWeights[f]);
        }
        data.channels.push_back(channel);
    }
    return data;
}

struct BlendCase
{
    const char* name;
    ChannelCase channel;
    float weight;
    Vector3f expectedPosition;
};

TEST(SkinnedMeshDeform, BlendShapeFramesAreChosenAndWeightedByTheirFullWeights)
{
    const Vector3f x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // Between two frames the later one gets the share covered so far. For weight 75 between 50 and
    // 100 that is (75 - 50) / 50 = 0.5, leaving 0.5 for the earlier frame. Below the first full
    // weight, frame 0 is scaled by weight / fullWeight, so 25 of 50 gives 0.5.
    const BlendCase cases[] = {
        {"exactly the first full weight applies frame 0 at 1", {{50, 100}, {x, y}}, 50, x},
        {"halfway between two frames applies both at 0.5", {{50, 100}, {x, y}}, 75, Vector3f(0.5f, 0.5f, 0)},
        {"below the first full weight scales frame 0", {{50, 100}, {x, y}}, 25, Vector3f(0.5f, 0, 0)},
        {"above a one-frame channel's full weight clamps at 1", {{100}, {x}}, 200, x},
        {"past the last of three frames applies the last frame only", {{10, 20, 30}, {x, y, z}}, 50, z},
        {"between the second and third frames", {{10, 20, 30}, {x, y, z}}, 25, Vector3f(0, 0.5f, 0.5f)},
        {"a weight at the threshold is skipped", {{100}, {x}}, 0.0001f, Vector3f(0, 0, 0)},
    };
    for (const BlendCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vertices in(kP, 2);
        // No delta refers to vertex 1, so it has to come through every case unchanged.
        in.Write(1, 0, {5, 6, 7});
        const BlendShapeData shapes = MakeShapes({c.channel});
        Request request(in, 0, nullptr, {}, {c.weight}, &shapes);
        DeformSkinnedMesh(request.info);
        ExpectNear(c.expectedPosition, request.Read(0, 0));
        ExpectNear(Vector3f(5, 6, 7), request.Read(1, 0));
    }
}

TEST(SkinnedMeshDeform, AFrameWithoutNormalsMovesPositionsOnly)
{
    Vertices in(kPN, 1);
    in.Write(0, 12, {0, 1, 0});
    ChannelCase withNormals{{100}, {Vector3f(1, 0, 0)}, true, Vector3f(0, 0, 1)};
    // The copy keeps the normal delta (0, 0, 1), so only the cleared flag can stop it from
    // reaching the output.
    ChannelCase withoutNormals = withNormals;
    withoutNormals.hasNormals = false;
    const BlendShapeData shapes = MakeShapes({withoutNormals, withNormals});

    Request onlyFirst(in, 0, nullptr, {}, {100}, &shapes);
    DeformSkinnedMesh(onlyFirst.info);
    ExpectNear(Vector3f(1, 0, 0), onlyFirst.Read(0, 0));
    ExpectNear(Vector3f(0, 1, 0), onlyFirst.Read(0, 12));

    // Weights 100 and 50 become factors 1 and 0.5. Positions add up to 1 + 0.5 = 1.5, while the
    // normal receives only the second channel's half delta and is not normalised afterwards.
    Request both(in, 0, nullptr, {}, {100, 50}, &shapes);
    DeformSkinnedMesh(both.info);
    ExpectNear(Vector3f(1.5f, 0, 0), both.Read(0, 0));
    ExpectNear(Vector3f(0, 1, 0.5f), both.Read(0, 12));
}

TEST(SkinnedMeshDeform, NothingToApplyCopiesTheSourceUnchanged)
{
    Vertices in(kPNT, 3);
    // Quarter steps are exact in floating point and each float gets a different value, so the
    // comparisons below can demand equality and would notice any shifted copy.
    for (size_t i = 0; i < in.data.size(); ++i)
        in.data[i] = float(i) * 0.25f - 3.0f;
    const int32_t skin[3] = {0, 0, 0};
    // A translation that would visibly move the positions if a kernel did run.
    const std::vector<Matrix4x4f> bones = {Translation(1, 2, 3)};

    // Four bones per vertex are asked for, but there is no skin and no matrix, so the source is
    // copied.
    Request nothing(in, 4, nullptr, {});
    DeformSkinnedMesh(nothing.info);
    EXPECT_EQ(in.data, nothing.out);

    // No kernel serves three bones per vertex: the mapped destination still gets the bind pose.
    Request threeBones(in, 3, skin, bones);
    DeformSkinnedMesh(threeBones.info);
    EXPECT_EQ(in.data, threeBones.out);
}

TEST(SkinnedMeshDeform, BoneKernelsPlaceVertices)
{
    Vertices in(kPNT, 1);
    in.Write(0, 0, {0, 0, 0});
    in.Write(0, 12, {0, 1, 0});
    in.Write(0, 24, {1, 0, 0, -1});

    const int32_t one[1] = {0};
    Request identity(in, 1, one, {Identity()});
    DeformSkinnedMesh(identity.info);
    EXPECT_EQ(in.data, identity.out);

    // The skin is passed as an untyped pointer, so its element type must match bonesPerVertex: a
    // plain index for 1, BoneWeights2 for 2 and BoneWeights4 for 4.
    const BoneWeights2 two[1] = {{{0.5f, 0.5f}, {0, 1}}};
    Request halves(in, 2, two, {Translation(2, 0, 0), Translation(0, 2, 0)});
    DeformSkinnedMesh(halves.info);
    // Half of (2, 0, 0) plus half of (0, 2, 0) is (1, 1, 0). Translations must not affect the
    // normal.
    ExpectNear(Vector3f(1, 1, 0), halves.Read(0, 0));
    ExpectNear(Vector3f(0, 1, 0), halves.Read(0, 12));
    // Byte 36 is the tangent's fourth float, 24 + 12. It is carried over and not transformed with
    // the other three.
    EXPECT_EQ(-1.0f, halves.ReadFloat(0, 36));
}

TEST(SkinnedMeshDeform, TangentsWithoutNormalsSkinPositionsOnly)
{
    // Position then tangent, no normal: only the portable kernel reads this layout.
    const Layout pt{false, true, 28, 0, 12};
    Vertices in(pt, 2);
    in.Write(0, 0, {1, 0, 0});
    in.Write(0, 12, {1, 0, 0, 1});
    in.Write(1, 0, {0, 1, 0});
    in.Write(1, 12, {0, 0, 1, -1});
    Matrix4x4f turn;
    // A quarter turn about z followed by a shift of 5 along z: (1, 0, 0) becomes (0, 1, 5) and (0,
    // 1, 0) becomes (-1, 0, 5).
    turn.SetTR(Vector3f(0, 0, 5), Quaternionf(0, 0, 0.70710678f, 0.70710678f));
    const int32_t skin[2] = {0, 0};
    Request request(in, 1, skin, {turn});
    DeformSkinnedMesh(request.info);
    ExpectNear(Vector3f(0, 1, 5), request.Read(0, 0));
    ExpectNear(Vector3f(-1, 0, 5), request.Read(1, 0));
    // Although the layout asks for skinned tangents, without normals all four tangent floats are
    // passed through exactly.
    for (int v = 0; v < 2; ++v)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(in.At(v, 12)[i], request.ReadFloat(v, 12 + 4 * i));
}

TEST(SkinnedMeshDeform, BlendShapesAreAppliedBeforeTheBones)
{
    Vertices in(kP, 1);
    const BlendShapeData shapes = MakeShapes({ChannelCase({100}, {Vector3f(1, 0, 0)})});
    const int32_t skin[1] = {0};
    Matrix4x4f doubled;
    doubled.SetTRS(Vector3f(0, 3, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    Request request(in, 1, skin, {doubled}, {100}, &shapes);
    DeformSkinnedMesh(request.info);
    // The shape moves the origin to (1, 0, 0), and the bone doubles that and lifts it by 3. Bones
    // before shapes would have given (1, 3, 0).
    ExpectNear(Vector3f(2, 3, 0), request.Read(0, 0));
    // The source keeps its bind pose.
    EXPECT_EQ(0.0f, in.data[0]);
}

TEST(SkinnedMeshDeform, TheAllocationHoldsAlignedMatricesThenWeights)
{
    SkinMeshInfo info;
    info.boneCount = 3;
    info.blendshapeCount = 2;
    AllocateSkinBuffers(info, kMemSkinning);
    ASSERT_NE(nullptr, info.allocatedBuffer);
    // The matrices start the allocation and need 64-byte alignment. The weights follow directly
    // after them, at 3 * 64 = 192 bytes.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(info.boneMatrices) % 64);
    EXPECT_EQ(static_cast<void*>(info.boneMatrices), info.allocatedBuffer);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(info.allocatedBuffer) + 3 * 64,
              reinterpret_cast<uint8_t*>(info.blendshapeWeights));
    FreeSkinBuffers(info, kMemSkinning);

    // With both counts at zero nothing is allocated and all three pointers stay null.
    SkinMeshInfo empty;
    AllocateSkinBuffers(empty, kMemSkinning);
    EXPECT_EQ(nullptr, empty.allocatedBuffer);
    EXPECT_EQ(nullptr, empty.boneMatrices);
    EXPECT_EQ(nullptr, empty.blendshapeWeights);
}

// Every variant through the vector kernels (tight vertices) and through the portable ones (the
// same vertices four bytes apart) gives the same pose.
struct Variant
{
    int bonesPerVertex;
    Layout layout;
};

class SkinnedMeshPaths : public ::testing::TestWithParam<Variant>
{
};

TEST_P(SkinnedMeshPaths, PackedAndStridedAgree)
{
    const Variant variant = GetParam();
    // 37 is not a multiple of 2, 4 or 8, so a kernel that takes vertices in groups is left with a
    // remainder to finish.
    constexpr int kVertices = 37;
    constexpr int kBones = 5;
    Vertices tight(variant.layout, kVertices);
    Layout padded = variant.layout;
    // One spare float per vertex is enough to make the stride differ from the tight one, which
    // leads to the portable kernels.
    padded.stride += 4;
    Vertices loose(padded, kVertices);
    uint32_t seed = 12345;
    // A small generator with a fixed seed, so each run repeats the same values. The upper 24 bits
    // fit a float exactly; dividing by 2^24 gives [0, 1), which is then stretched to [-1, 1).
    // Unsigned overflow wraps by definition.
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f;
    };
    for (int v = 0; v < kVertices; ++v)
    {
        for (int f = 0; f < variant.layout.stride / 4; ++f)
        {
            // Drawn once and written to both sets, so the sets differ only in their spacing.
            const float value = next() * 3.0f;
            tight.At(v, 0)[f] = value;
            loose.At(v, 0)[f] = value;
        }
        loose.At(v, 0)[variant.layout.stride / 4] = 42.0f;
    }
    // C++ does not fix the order in which the next() arguments are evaluated, so the matrices may
    // differ between compilers. Both requests share them, so the comparison still holds. Scales
    // stay between 0.5 and 1.5 and never reach zero.
    std::vector<Matrix4x4f> bones(kBones);
    for (Matrix4x4f& bone : bones)
        bone.SetTRS(Vector3f(next(), next(), next()),
                    EulerToQuaternion(Vector3f(next() * 3, next() * 3, next() * 3)),
                    Vector3f(1 + next() * 0.5f, 1 + next() * 0.5f, 1 + next() * 0.5f));
    std::vector<int32_t> one(kVertices);
    std::vector<BoneWeights2> two(kVertices);
    std::vector<BoneWeights4> four(kVertices);
    for (int v = 0; v < kVertices; ++v)
    {
        one[size_t(v)] = v % kBones;
        two[size_t(v)] = {{0.7f, 0.3f}, {v % kBones, (v + 2) % kBones}};
        // The weights of each vertex add up to 1. A bone may occur twice: vertex 1 gets bones 1,
        // 2, 4 and 4, so bone 4 counts with 0.2 + 0.1.
        four[size_t(v)] = {{0.4f, 0.3f, 0.2f, 0.1f}, {v % kBones, (v + 1) % kBones, (v + 3) % kBones, 4}};
    }
    const void* skin = variant.bonesPerVertex == 1   ? static_cast<const void*>(one.data())
                       : variant.bonesPerVertex == 2 ? static_cast<const void*>(two.data())
                                                     : static_cast<const void*>(four.data());
    Request packed(tight, variant.bonesPerVertex, skin, bones);
    Request strided(loose, variant.bonesPerVertex, skin, bones);
    DeformSkinnedMesh(packed.info);
    DeformSkinnedMesh(strided.info);
    for (int v = 0; v < kVertices; ++v)
    {
        SCOPED_TRACE(v);
        ExpectNear(packed.Read(v, 0), strided.Read(v, 0));
        if (variant.layout.normals)
            ExpectNear(packed.Read(v, 12), strided.Read(v, 12));
        if (variant.layout.tangents)
        {
            ExpectNear(packed.Read(v, 24), strided.Read(v, 24));
            // Compared exactly, because the fourth float is carried over without arithmetic.
            EXPECT_EQ(packed.ReadFloat(v, 36), strided.ReadFloat(v, 36));
        }
        // The output began as -7, so finding 42 here means the padding was copied from the source
        // along with the vertex.
        EXPECT_EQ(42.0f, strided.ReadFloat(v, variant.layout.stride));
    }
    // The portable kernel is not the vector one by accident: its result is the maths itself.
    Matrix4x4f m = bones[0];
    // With one bone the expected position is a single matrix product, and vertex 0 uses bone 0
    // because 0 % 5 is 0.
    if (variant.bonesPerVertex == 1)
        ExpectNear(m.MultiplyPoint3(tight.Read(0, 0)), strided.Read(0, 0));
}

INSTANTIATE_TEST_SUITE_P(AllVariants, SkinnedMeshPaths,
                         ::testing::Values(Variant{1, kP}, Variant{1, kPN}, Variant{1, kPNT}, Variant{2, kP},
                                           Variant{2, kPN}, Variant{2, kPNT}, Variant{4, kP}, Variant{4, kPN},
                                           Variant{4, kPNT}),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             // Tangents are tested first, because the layout with tangents has
                             // normals too. The results, such as PNT4 or P1, are unique and
                             // alphanumeric, as GoogleTest requires of parameter names.
                             const char* channels = info.param.layout.tangents  ? "PNT"
                                                    : info.param.layout.normals ? "PN"
                                                                                : "P";
                             return std::string(channels) + std::to_string(info.param.bonesPerVertex);
                         });
} // namespace
