/*
 * Combines placed meshes into one destination in two passes, vertices then indices. CombineMeshes
 * checks its arguments, CombineMeshVertices sizes the destination from summed totals and writes
 * each input's block, and CombineMeshIndices rebases each input's triangles onto its block. The
 * passes share no table of offsets: both skip inputs that fail IsUsableCombineInstance and add up
 * vertex counts in input order, so they must keep the same test and order. Vertices come first
 * because the index pass takes its limit from the destination's vertex count.
 * RecalculateNormalsKernel stands apart and works on plain arrays.
 */
#include "Runtime/Meshes/MeshCombine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Meshes/Mesh.h"

namespace
{
constexpr float kScaleTolerance = 0.00001f;
// Temporary arrays up to this size stay on the stack.
constexpr size_t kStackArrayBytes = 2000;

// Bit n stands for channel n, the layout GetAvailableChannels also uses, so the masks combine
// directly; channel 3 gives 8.
constexpr uint32_t ChannelBit(int channel) { return 1u << channel; }

// An array of n elements on the stack when it is small, else on the heap.
template <class T>
class ScratchArray
{
public:
    // Elements on the stack are built in place and their destructors are not run, so T must need
    // no destruction and no alignment above 16. With n of 0 nothing is built and no element may be
    // read.
    explicit ScratchArray(size_t n)
    {
        // For a 40-byte T, 50 elements fill the 2000 bytes exactly and stay on the stack; 51 go to
        // the heap.
        if (n * sizeof(T) > kStackArrayBytes)
        {
            m_Heap.reset(new T[n]);
            m_Data = m_Heap.get();
        }
        else
        {
            m_Data = reinterpret_cast<T*>(m_Stack);
            for (size_t i = 0; i < n; ++i)
                new (&m_Data[i]) T();
        }
    }
    T& operator[](size_t i) { return m_Data[i]; }
    bool IsOnHeap() const { return m_Heap != nullptr; }

private:
    alignas(16) unsigned char m_Stack[kStackArrayBytes];
    std::unique_ptr<T[]> m_Heap;
    // Points into m_Heap or at this object's own m_Stack, so an instance must stay where it was
    // built.
    T* m_Data;
};

// Expands along the first row of the upper 3x3 part; translation plays no role. The sign tells
// whether the matrix mirrors: a scale of (-1, 1, 1) gives -1. Doubles keep small scales from
// vanishing: (-1e-20, 1e-20, 1e-20) gives -1e-60, which a float would round to zero and so lose
// the sign.
double Determinant3x3(const Matrix4x4f& m)
{
    const double a = m.Get(0, 0), b = m.Get(0, 1), c = m.Get(0, 2);
    const double d = m.Get(1, 0), e = m.Get(1, 1), f = m.Get(1, 2);
    const double g = m.Get(2, 0), h = m.Get(2, 1), k = m.Get(2, 2);
    return a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
}

bool IsDefaultLightmapScaleOffset(const Vector4f& st)
{
    // Exact comparison is enough, as 1 and 0 have exact float values; a value even slightly off
    // counts as a real scale or offset.
    return st.x == 1.0f && st.y == 1.0f && st.z == 0.0f && st.w == 0.0f;
}

// The source's vertices as the combiner reads them: float channels (colours as bytes).
const MeshVertexData& ReadableVertices(const Mesh& mesh, MeshVertexData& widened)
{
    // The result refers either to the mesh's own data or to widened, so the caller must keep
    // widened alive for as long as it reads.
    const MeshVertexData& stored = mesh.GetVertexData();
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!stored.HasChannel(channel))
            continue;
        const int expected = channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat;
        if (stored.GetChannel(channel).format != expected)
        {
            // One channel in another format is enough to convert the whole set; the readers can
            // then iterate with fixed element types.
            widened.CopyAsFloats(stored);
            return widened;
        }
    }
    return stored;
}

// How an input's normals and tangents turn: the normal matrix, and whether to renormalise.
struct NormalTransform
{
    Matrix3x3f matrix;
    bool renormalize = false;
};

NormalTransform NormalTransformOf(const Matrix4x4f& transform)
{
    NormalTransform result;
    float scale = 1.0f;
    // Also writes scale, which the uniform branch below divides by.
    const MatrixScaleClass kind = ClassifyMatrixScale(transform, scale, kScaleTolerance);
    result.matrix.FromMatrix4x4(transform);
    if (kind == kMatrixNonUniformScale)
    {
        // Under uneven scale the plain matrix would tilt normals off their surface. With scale (2,
        // 1, 1) the inverse transpose takes (1, 1, 0) to (0.5, 1, 0), which is perpendicular to
        // the stretched surface but about 1.118 long, hence the renormalising.
        result.matrix.InvertTranspose();
        result.renormalize = true;
    }
    else if (scale != 0.0f)
    {
        // Dividing out a uniform scale once here leaves directions at their length, so no square
        // root is needed per vertex: a scale of 2 turns matrix entries of 2 back into 1. A zero
        // scale skips this to avoid dividing by zero.
        for (int i = 0; i < 9; ++i)
            result.matrix.m_Data[i] /= scale;
    }
    return result;
}

Vector3f TurnDirection(const NormalTransform& turn, const Vector3f& v)
{
    const Vector3f turned = turn.matrix.MultiplyVector3(v);
    if (!turn.renormalize)
        return turned;
    const float length = Magnitude(turned);
    // A direction that collapses to zero stays zero instead of becoming NaN.
    return length > 0.0f ? turned / length : turned;
}

struct CombineTotals
{
    // Summed in 64 bits so that a total past the limits shows up as too large, instead of wrapping
    // round to a small number that passes the checks in CombineMeshVertices.
    uint64_t vertices = 0;
    uint64_t bindPoses = 0;
    // Positions are in the mask from the start, so the destination has them whatever the inputs
    // offer.
    uint32_t channels = ChannelBit(kShaderChannelVertex);
    bool skin = false;
};

CombineTotals SumUsableInputs(const CombineInstance* inputs, size_t count)
{
    CombineTotals totals;
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& input = inputs[i];
        if (!IsUsableCombineInstance(input))
            continue;
        const Mesh& mesh = *input.mesh;
        // A mesh that appears in several inputs counts once for each, since each gets its own
        // block of vertices.
        totals.vertices += mesh.GetVertexCount();
        // Bind poses count even when the input has no skin; CombineSkins copies them on the same
        // terms, so its array is filled exactly.
        totals.bindPoses += mesh.GetBindposes().size();
        const uint32_t available = mesh.GetAvailableChannels();
        // The destination gets the union of the inputs' channels, limited to these five and
        // positions. An input lacking one of them is filled with defaults in WriteInputVertices.
        totals.channels |= available & (ChannelBit(kShaderChannelNormal) | ChannelBit(kShaderChannelTangent) |
                                        ChannelBit(kShaderChannelTexCoord0) | ChannelBit(kShaderChannelColor) |
                                        ChannelBit(kShaderChannelTexCoord1));
        // A real scale or offset needs somewhere to go, so it brings in the second coordinate set
        // even when no input has one.
        if (!IsDefaultLightmapScaleOffset(input.lightmapScaleOffset))
            totals.channels |= ChannelBit(kShaderChannelTexCoord1);
        // One input with both bind poses and influences makes the whole result skinned.
        if (!mesh.GetBindposes().empty() && !mesh.GetSkin().empty())
            totals.skin = true;
    }
    return totals;
}

// Writes one input's vertices at destination vertex `first`.
void WriteInputVertices(const CombineInstance& input, const NormalTransform& turn, bool useTransforms,
                        MeshVertexData& out, uint32_t first)
{
    // Declared out here because in may refer to it until the last channel is written.
    MeshVertexData widened;
    const MeshVertexData& in = ReadableVertices(*input.mesh, widened);
    const uint32_t n = in.GetVertexCount();
    const size_t skip = first;

    // Finds the start of this input's block in a channel. Each channel has its own stride, as
    // several may be interleaved in one stream, so elements are stepped by bytes and written with
    // memcpy.
    auto target = [&](int channel) { return out.GetChannelPointer(channel) + skip * out.GetChannelStride(channel); };
    auto at = [](uint8_t* base, uint32_t stride, uint32_t v) { return base + size_t(v) * stride; };

    {
        StrideIterator<Vector3f> source = in.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        uint8_t* base = target(kShaderChannelVertex);
        const uint32_t stride = out.GetChannelStride(kShaderChannelVertex);
        for (uint32_t v = 0; v < n; ++v)
        {
            // A source channel that is absent gives a null iterator, and the default set here is
            // written instead. The same pattern repeats for each channel below.
            Vector3f p(0.0f, 0.0f, 0.0f);
            if (!source.IsNull())
            {
                p = useTransforms ? input.transform.MultiplyPoint3(*source) : *source;
                ++source;
            }
            std::memcpy(at(base, stride, v), &p, sizeof(p));
        }
    }
    if (out.HasChannel(kShaderChannelNormal))
    {
        StrideIterator<Vector3f> source = in.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        uint8_t* base = target(kShaderChannelNormal);
        const uint32_t stride = out.GetChannelStride(kShaderChannelNormal);
        for (uint32_t v = 0; v < n; ++v)
        {
            Vector3f normal(0.0f, 1.0f, 0.0f);
            if (!source.IsNull())
            {
                normal = useTransforms ? TurnDirection(turn, *source) : *source;
                ++source;
            }
            std::memcpy(at(base, stride, v), &normal, sizeof(normal));
        }
    }
    if (out.HasChannel(kShaderChannelTangent))
    {
        StrideIterator<Vector4f> source = in.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
        uint8_t* base = target(kShaderChannelTangent);
        const uint32_t stride = out.GetChannelStride(kShaderChannelTangent);
        for (uint32_t v = 0; v < n; ++v)
        {
            Vector4f tangent(1.0f, 0.0f, 0.0f, 1.0f);
            if (!source.IsNull())
            {
                tangent = *source;
                if (useTransforms)
                {
                    const Vector3f turned = TurnDirection(turn, Vector3f(tangent.x, tangent.y, tangent.z));
                    tangent = Vector4f(turned.x, turned.y, turned.z, tangent.w);
                }
                ++source;
            }
            std::memcpy(at(base, stride, v), &tangent, sizeof(tangent));
        }
    }
    if (out.HasChannel(kShaderChannelTexCoord0))
    {
        StrideIterator<Vector2f> source = in.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0);
        uint8_t* base = target(kShaderChannelTexCoord0);
        const uint32_t stride = out.GetChannelStride(kShaderChannelTexCoord0);
        for (uint32_t v = 0; v < n; ++v)
        {
            Vector2f uv(0.0f, 0.0f);
            if (!source.IsNull())
            {
                uv = *source;
                ++source;
            }
            std::memcpy(at(base, stride, v), &uv, sizeof(uv));
        }
    }
    if (out.HasChannel(kShaderChannelTexCoord1))
    {
        // Lightmap coordinates come from the first set when the source has no second one.
        const int from = in.HasChannel(kShaderChannelTexCoord1) ? kShaderChannelTexCoord1 : kShaderChannelTexCoord0;
        StrideIterator<Vector2f> source = in.MakeStrideIterator<Vector2f>(from);
        const Vector4f& st = input.lightmapScaleOffset;
        // With the default values the coordinates are copied bit for bit, with no arithmetic.
        const bool scaled = !IsDefaultLightmapScaleOffset(st);
        uint8_t* base = target(kShaderChannelTexCoord1);
        const uint32_t stride = out.GetChannelStride(kShaderChannelTexCoord1);
        for (uint32_t v = 0; v < n; ++v)
        {
            Vector2f uv(0.0f, 0.0f);
            if (!source.IsNull())
            {
                uv = *source;
                ++source;
                // For st = (0.25, 0.25, 0.5, 0), the coordinate (0.5, 0.5) becomes (0.625, 0.125).
                // A source with neither set keeps (0, 0), without the offset.
                if (scaled)
                    uv = Vector2f(uv.x * st.x + st.z, uv.y * st.y + st.w);
            }
            std::memcpy(at(base, stride, v), &uv, sizeof(uv));
        }
    }
    if (out.HasChannel(kShaderChannelColor))
    {
        StrideIterator<ColorRGBABytes> source = in.MakeStrideIterator<ColorRGBABytes>(kShaderChannelColor);
        uint8_t* base = target(kShaderChannelColor);
        const uint32_t stride = out.GetChannelStride(kShaderChannelColor);
        for (uint32_t v = 0; v < n; ++v)
        {
            // Opaque white leaves a result unchanged where vertex colour is multiplied in.
            ColorRGBABytes color(255, 255, 255, 255);
            if (!source.IsNull())
            {
                color = *source;
                ++source;
            }
            std::memcpy(at(base, stride, v), &color, sizeof(color));
        }
    }
}

// Bone indices must stay inside the input's own bind poses, or once offset they would name
// another input's bones.
bool InfluencesMatchBindPoses(const Mesh& mesh)
{
    // Indices are tested whatever their weight. A mesh with influences but no bind poses fails at
    // its first index, since no index is below 0 poses.
    const size_t poses = mesh.GetBindposes().size();
    for (const BoneInfluence& influence : mesh.GetSkin())
        for (int32_t bone : influence.boneIndex)
            if (bone < 0 || size_t(bone) >= poses)
                return false;
    return true;
}

void CombineSkins(const CombineInstance* inputs, size_t count, const CombineTotals& totals, Mesh& destination)
{
    // Sized from the totals, so the loop must visit the same inputs as SumUsableInputs. Vertices
    // of inputs without a usable skin keep the value-initialised influences made here.
    std::vector<BoneInfluence> skin(size_t(totals.vertices));
    std::vector<Matrix4x4f> bindPoses(size_t(totals.bindPoses));
    std::vector<uint32_t> hashes(size_t(totals.bindPoses), 0u);
    size_t vertex = 0;
    size_t poseOffset = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& input = inputs[i];
        if (!IsUsableCombineInstance(input))
            continue;
        const Mesh& mesh = *input.mesh;
        const std::vector<BoneInfluence>& source = mesh.GetSkin();
        const std::vector<Matrix4x4f>& poses = mesh.GetBindposes();
        // Influences are taken only when there is exactly one per vertex; otherwise the copy would
        // run into the next input's vertices or leave some of its own unset.
        if (!source.empty() && source.size() == mesh.GetVertexCount())
        {
            if (InfluencesMatchBindPoses(mesh))
            {
                for (size_t v = 0; v < source.size(); ++v)
                {
                    skin[vertex + v] = source[v];
                    // With inputs of 20 and 30 bind poses, bone 3 of the second becomes 23. The
                    // sum cannot overflow: the index is below this input's pose count, and
                    // CombineMeshVertices has held the total to INT32_MAX.
                    for (int32_t& bone : skin[vertex + v].boneIndex)
                        bone += int32_t(poseOffset);
                }
            }
            else
                ErrorStringObject(FormatString("Bone influences do not match bones. Mesh %s is combined into %s "
                                               "without its skin.",
                                               mesh.GetName(), destination.GetName()),
                                  mesh.GetInstanceID());
        }
        // Poses are copied even when the skin was refused, so poseOffset stays in step with the
        // total they were counted in.
        std::copy(poses.begin(), poses.end(), bindPoses.begin() + std::ptrdiff_t(poseOffset));
        const std::vector<uint32_t>& names = mesh.GetBoneNameHashes();
        // The hashes pair up with the poses by position, so a list of another length is not used
        // and its entries stay 0.
        if (names.size() == poses.size())
            std::copy(names.begin(), names.end(), hashes.begin() + std::ptrdiff_t(poseOffset));
        poseOffset += poses.size();
        vertex += mesh.GetVertexCount();
    }
    // The root comes from the first input alone, even when that input is not usable and adds no
    // vertices; a null first mesh gives 0.
    const uint32_t root = count > 0 && inputs[0].mesh ? inputs[0].mesh->GetRootBoneNameHash() : 0;
    destination.SetBindposes(bindPoses.data(), uint32_t(bindPoses.size()));
    destination.SetBoneNameHashes(hashes, root);
    destination.SetBoneWeights(skin.data(), uint32_t(skin.size()));
}
}  // namespace

bool IsUsableCombineInstance(const CombineInstance& input)
{
    // The null test must come first, and the sign test before the cast: -1 cast to unsigned would
    // become 4294967295.
    return input.mesh != nullptr && input.mesh->GetVertexCount() != 0 && input.subMesh >= 0 &&
           uint32_t(input.subMesh) < input.mesh->GetSubMeshCount();
}

bool CombineMeshes(const CombineInstance* inputs, size_t count, Mesh& destination, bool mergeSubMeshes,
                   bool useTransforms)
{
    if (!destination.GetIsReadable())
    {
        ErrorStringObject(FormatString("Cannot combine into mesh that does not allow access: %s", destination.GetName()),
                          destination.GetInstanceID());
        return false;
    }
    // Every input is checked before anything is written, so a refusal at the last one still leaves
    // the destination as it was. A null mesh merely warns and is skipped later.
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& input = inputs[i];
        if (input.mesh == nullptr)
        {
            WarningString(FormatString("Combine mesh instance %zu is null.", i));
            continue;
        }
        // A bad sub-mesh warns without refusing, but the input still has to pass the two checks
        // below.
        if (input.subMesh < 0 || uint32_t(input.subMesh) >= input.mesh->GetSubMeshCount())
            WarningStringObject(FormatString("Submesh index %d is invalid for mesh %s.", input.subMesh,
                                             input.mesh->GetName()),
                                input.mesh->GetInstanceID());
        if (!input.mesh->GetIsReadable())
        {
            ErrorStringObject(FormatString("Cannot combine mesh that does not allow access: %s", input.mesh->GetName()),
                              input.mesh->GetInstanceID());
            return false;
        }
        // The destination is cleared before the inputs are read, which would wipe this input's
        // vertices.
        if (input.mesh == &destination)
        {
            ErrorStringObject(FormatString("Cannot combine into a mesh that is also in the CombineInstances input: %s",
                                           destination.GetName()),
                              destination.GetInstanceID());
            return false;
        }
    }
    // The index pass below runs only after this succeeds; on failure the old vertices and indices
    // are both still in place.
    if (!CombineMeshVertices(inputs, count, destination.GetName(), destination, useTransforms))
        return false;
    // With no explicit first vertices the indices follow the running vertex count, which matches
    // how the blocks were just laid out.
    CombineMeshIndices(inputs, count, destination, mergeSubMeshes, false);
    destination.RecalculateBounds();
    destination.UpdateVertexLayout();
    return true;
}

bool CombineMeshVertices(const CombineInstance* inputs, size_t count, const std::string& name, Mesh& destination,
                         bool useTransforms)
{
    const CombineTotals totals = SumUsableInputs(inputs, count);
    // Both limit checks must stay ahead of Clear, as nothing after it can restore the old
    // contents. They also make the later narrowing casts of the totals valid.
    if (totals.vertices > Mesh::kMaxVertexCount)
    {
        ErrorStringObject(FormatString("Cannot combine into mesh %s: the inputs have %llu vertices, more than the %u "
                                       "a mesh can index. The mesh is left unchanged.",
                                       destination.GetName(), static_cast<unsigned long long>(totals.vertices),
                                       Mesh::kMaxVertexCount),
                          destination.GetInstanceID());
        return false;
    }
    // Bone indices are 32-bit: the offsets added to them must stay so.
    if (totals.bindPoses > uint64_t(INT32_MAX))
    {
        ErrorStringObject(FormatString("Cannot combine into mesh %s: the inputs have %llu bind poses. The mesh is left "
                                       "unchanged.",
                                       destination.GetName(), static_cast<unsigned long long>(totals.bindPoses)),
                          destination.GetInstanceID());
        return false;
    }
    const uint32_t vertexCount = uint32_t(totals.vertices);
    destination.Clear(true);
    // The combined vertices are written as floats.
    destination.SetStreamCompression(0);
    destination.ResizeVertices(vertexCount, totals.channels, destination.GetStreamsLayout(), ChannelsLayoutDefault);
    destination.SetName(name.c_str());

    // The matrices are needed only when directions are both present and to be transformed;
    // otherwise the array is made empty.
    const bool turnsNormals = useTransforms && (totals.channels & (ChannelBit(kShaderChannelNormal) |
                                                                   ChannelBit(kShaderChannelTangent))) != 0;
    ScratchArray<NormalTransform> turns(turnsNormals ? count : 0);
    // Filled for unusable inputs too, so that turns can be indexed by the input's own position.
    if (turnsNormals)
        for (size_t i = 0; i < count; ++i)
            turns[i] = NormalTransformOf(inputs[i].transform);

    MeshVertexData& out = destination.GetVertexDataForWriting();
    uint32_t first = 0;
    // Fills the parameter when turns is empty. It is then not applied: either transforms are off,
    // or there are no normals or tangents to turn.
    const NormalTransform identity = NormalTransformOf(Matrix4x4f::identity);
    for (size_t i = 0; i < count; ++i)
    {
        if (!IsUsableCombineInstance(inputs[i]))
            continue;
        WriteInputVertices(inputs[i], turnsNormals ? turns[i] : identity, useTransforms, out, first);
        // Advances for usable inputs only, so the blocks lie end to end: inputs of 4, 0 and 6
        // vertices start at 0, nowhere and 4.
        first += inputs[i].mesh->GetVertexCount();
    }
    destination.MarkChannelsWritten(totals.channels);
    if (totals.skin)
        CombineSkins(inputs, count, totals, destination);
    return true;
}

bool CopyCombineIndices(const CombineInstance& input, bool explicitFirstVertex, uint64_t& runningVertexOffset,
                        uint64_t vertexLimit, std::vector<uint16_t>& out)
{
    if (!IsUsableCombineInstance(input))
        return false;
    const Mesh& mesh = *input.mesh;
    // Signed 64-bit, so that a negative vertexOffset is caught by the range check below instead of
    // turning into a huge unsigned number.
    const int64_t base = explicitFirstVertex ? int64_t(input.vertexOffset) : int64_t(runningVertexOffset);
    // Advanced before anything can fail: a refused input still has its vertices in the
    // destination, and later inputs must start after them. Unusable inputs returned above without
    // advancing, as they have no vertices there.
    runningVertexOffset += mesh.GetVertexCount();
    std::vector<int32_t> triangles;
    mesh.GetSubMeshTriangles(uint32_t(input.subMesh), triangles);
    int64_t largest = -1;
    for (int32_t index : triangles)
        largest = std::max<int64_t>(largest, index);
    // An empty sub-mesh counts as a success wherever it starts, so this comes before the range
    // check.
    if (triangles.empty())
        return true;
    // The highest rebased index must be below the limit: base 10 with largest index 5 reaches
    // vertex 15, which fits 16 vertices but not 15. The check covers the whole input before out
    // grows, so a refusal appends nothing.
    if (base < 0 || base + largest >= int64_t(vertexLimit))
    {
        ErrorStringObject(FormatString("Cannot combine the indices of mesh %s: starting at vertex %lld they reach "
                                       "vertex %lld, but the destination has %llu vertices.",
                                       mesh.GetName(), static_cast<long long>(base),
                                       static_cast<long long>(base + largest),
                                       static_cast<unsigned long long>(vertexLimit)),
                          mesh.GetInstanceID());
        return false;
    }
    const bool mirrored = Determinant3x3(input.transform) < 0.0;
    const size_t start = out.size();
    out.resize(start + triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        // Reading the whole list backwards flips each triangle's winding and also their order: 0 1
        // 2 3 4 5 becomes 5 4 3 2 1 0. This keeps the triangles intact because the length is a
        // multiple of three.
        const size_t from = mirrored ? triangles.size() - 1 - i : i;
        // The range check is what lets the value fit in 16 bits, as long as vertexLimit is no more
        // than 65536.
        out[start + i] = uint16_t(base + triangles[from]);
    }
    return true;
}

void CombineMeshIndices(const CombineInstance* inputs, size_t count, Mesh& destination, bool mergeSubMeshes,
                        bool explicitFirstVertex)
{
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (!IsUsableCombineInstance(inputs[i]))
            continue;
        const uint64_t indices = inputs[i].mesh->GetSubMesh(uint32_t(inputs[i].subMesh)).indexCount;
        // Merging gathers every input in one buffer, so it needs the sum; otherwise the buffer is
        // reused for each sub-mesh and the largest is enough. For 30, 60 and 12 indices that is
        // 102 or 60.
        total = mergeSubMeshes ? total + indices : std::max(total, indices);
    }
    std::vector<uint16_t> buffer;
    // The extra element gives the buffer storage even when there are no indices at all. The size
    // is just a reservation: the vector still grows if an input yields more.
    buffer.reserve(size_t(std::min<uint64_t>(total, UINT32_MAX)) + 1);
    const uint64_t vertexLimit = destination.GetVertexCount();
    // Shared by all the calls below, each of which moves it past its own input's vertices.
    uint64_t running = 0;
    const int options = kIndicesAre16Bit | kIndicesMarkCollisionDirty;
    if (mergeSubMeshes)
    {
        destination.SetSubMeshCount(1);
        // The result is not needed here: a refused input has appended nothing, and the others
        // still go into the merged list.
        for (size_t i = 0; i < count; ++i)
            CopyCombineIndices(inputs[i], explicitFirstVertex, running, vertexLimit, buffer);
        destination.SetIndicesComplex(buffer.data(), uint32_t(buffer.size()), 0, kPrimitiveTriangles, options);
        return;
    }
    // Sub-mesh i belongs to input i, skipped inputs included, so callers can match them by
    // position. No inputs at all still gives one sub-mesh.
    destination.SetSubMeshCount(uint32_t(std::max<size_t>(count, 1)));
    for (size_t i = 0; i < count; ++i)
    {
        // Emptied but not freed, so one allocation serves every sub-mesh.
        buffer.clear();
        if (CopyCombineIndices(inputs[i], explicitFirstVertex, running, vertexLimit, buffer))
            destination.SetIndicesComplex(buffer.data(), uint32_t(buffer.size()), uint32_t(i), kPrimitiveTriangles,
                                          options);
    }
}

void RecalculateNormalsKernel(const Vector3f* positions, uint32_t vertexCount, const int32_t* triangles,
                              size_t indexCount, Vector3f* normals)
{
    // The sums below start from zero, so normals must not be the same array as positions.
    std::fill(normals, normals + vertexCount, Vector3f(0.0f, 0.0f, 0.0f));
    // Written as t + 2 < indexCount because indexCount - 2 would wrap for short lists. One or two
    // indices left over at the end are ignored.
    for (size_t t = 0; t + 2 < indexCount; t += 3)
    {
        const int32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // The sign is tested before the casts to unsigned; the whole triangle is dropped if one
        // corner is bad.
        if (a < 0 || b < 0 || c < 0 || uint32_t(a) >= vertexCount || uint32_t(b) >= vertexCount ||
            uint32_t(c) >= vertexCount)
            continue;
        // The cross product's length is twice the triangle's area, so adding it unnormalised gives
        // the weighting: a right triangle with legs of 2 adds a vector of length 4, one with legs
        // of 1 adds length 1. A degenerate triangle adds nothing.
        const Vector3f face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    // Smoothing follows shared indices alone: vertices at the same position with different indices
    // get separate normals. A sum of zero, from no triangles or from faces that cancel out, is
    // left at zero rather than normalised.
    for (uint32_t v = 0; v < vertexCount; ++v)
        if (SqrMagnitude(normals[v]) != 0.0f)
            normals[v] = Normalize(normals[v]);
}
