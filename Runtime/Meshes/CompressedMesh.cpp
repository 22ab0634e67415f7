#include "Runtime/Meshes/CompressedMesh.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Mesh.h"

namespace
{
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

constexpr uint32_t kWeightSteps = 31;
// A 0-bit vector holds zeros however many it claims, with no bytes to back the claim; up to a
// bone's matrix per vertex of them is believed.
constexpr uint32_t kMaxUnbackedItems = 16 * Mesh::kMaxVertexCount;

bool HoldsAll(const PackedBitVector& vector)
{
    return vector.HasItems(vector.m_NumItems) && (vector.m_BitSize != 0 || vector.m_NumItems <= kMaxUnbackedItems);
}

struct LevelBits
{
    int positions;
    int uv;
    int normals;
    int tangents;
};

LevelBits BitsForLevel(int level)
{
    switch (level)
    {
    case 1: return {20, 16, 8, 8};
    case 2: return {16, 10, 8, 8};
    case 3: return {10, 8, 6, 6};
    default: return {0, 0, 0, 0};
    }
}

template <typename T>
const T& At(const MeshVertexData& data, int channel, uint32_t vertex)
{
    return *reinterpret_cast<const T*>(data.GetChannelPointer(channel) + size_t(vertex) * data.GetChannelStride(channel));
}

template <typename T>
T& At(MeshVertexData& data, int channel, uint32_t vertex)
{
    return *reinterpret_cast<T*>(data.GetChannelPointer(channel) + size_t(vertex) * data.GetChannelStride(channel));
}

// Per vertex as many weights as it needs, in 31 steps that add up to 31: the last written weight
// takes what truncation lost, or, with four influences, a fourth bone index alone stands for it.
void CompressSkin(const std::vector<BoneInfluence>& skin, PackedBitVector& weights, PackedBitVector& bones)
{
    std::vector<uint32_t> weightCodes;
    std::vector<uint32_t> boneCodes;
    for (const BoneInfluence& influence : skin)
    {
        int last = 0;
        for (int k = 1; k < 4; ++k)
            if (influence.weight[k] != 0.0f)
                last = k;
        uint32_t sum = 0;
        for (int k = 0; k <= std::min(last, 2) && sum < kWeightSteps; ++k)
        {
            // Clamped to [0, 1], not-a-number to 0.
            const float w = influence.weight[k];
            const float weight = w > 0.0f ? (w < 1.0f ? w : 1.0f) : 0.0f;
            const uint32_t code = uint32_t(weight * float(kWeightSteps));
            weightCodes.push_back(code);
            boneCodes.push_back(uint32_t(influence.boneIndex[k]));
            sum += code;
        }
        if (sum >= kWeightSteps)
            continue;
        if (last < 3)
            weightCodes.back() += kWeightSteps - sum;
        else
            boneCodes.push_back(uint32_t(influence.boneIndex[3]));
    }
    weights.PackInts(weightCodes.data(), uint32_t(weightCodes.size()));
    bones.PackInts(boneCodes.data(), uint32_t(boneCodes.size()));
}

// False when the vectors run out before every vertex has its influences.
bool DecompressSkin(const PackedBitVector& weights, const PackedBitVector& bones, uint32_t vertexCount,
                    std::vector<BoneInfluence>& skin)
{
    std::vector<uint32_t> weightCodes(weights.m_NumItems);
    std::vector<uint32_t> boneCodes(bones.m_NumItems);
    weights.UnpackInts(weightCodes.data(), weights.m_NumItems);
    bones.UnpackInts(boneCodes.data(), bones.m_NumItems);
    skin.assign(vertexCount, BoneInfluence());
    size_t w = 0;
    size_t b = 0;
    for (BoneInfluence& influence : skin)
    {
        uint32_t sum = 0;
        for (int slot = 0; slot < 4 && sum < kWeightSteps; ++slot)
        {
            if (slot == 3)
            {
                if (b >= boneCodes.size())
                    return false;
                influence.weight[3] = float(kWeightSteps - sum) / float(kWeightSteps);
                influence.boneIndex[3] = int32_t(boneCodes[b++]);
                break;
            }
            if (w >= weightCodes.size() || b >= boneCodes.size())
                return false;
            influence.weight[slot] = float(weightCodes[w]) / float(kWeightSteps);
            influence.boneIndex[slot] = int32_t(boneCodes[b++]);
            sum += weightCodes[w++];
        }
    }
    return true;
}

// z from unit length; (x, y) pushed back onto the unit circle where they reach past it.
Vector3f UnitFromXY(float x, float y, bool positiveZ)
{
    const float zz = 1.0f - x * x - y * y;
    float z = 0.0f;
    if (zz >= 0.0f)
        z = std::sqrt(zz);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
    }
    return Vector3f(x, y, positiveZ ? z : -z);
}
} // namespace

bool CompressedMesh::IsEmpty() const
{
    for (const PackedBitVector* v : std::initializer_list<const PackedBitVector*>{&m_Vertices, &m_UV, &m_BindPoses, &m_Normals,
                                     &m_NormalSigns, &m_Tangents, &m_TangentSigns, &m_Weights, &m_BoneIndices,
                                     &m_Triangles, &m_Colors})
        if (!v->IsEmpty())
            return false;
    return true;
}

void CompressedMesh::Compress(const Mesh& mesh, int compressionLevel)
{
    const LevelBits bits = BitsForLevel(compressionLevel);
    const uint32_t n = mesh.GetVertexCount();
    // Packing reads floats, whatever the device layout holds.
    MeshVertexData floats;
    floats.CopyAsFloats(mesh.GetVertexData());

    if (floats.HasChannel(kShaderChannelVertex))
        m_Vertices.PackFloats(reinterpret_cast<const float*>(floats.GetChannelPointer(kShaderChannelVertex)), 3,
                              int(floats.GetChannelStride(kShaderChannelVertex)), int(n), bits.positions, false);
    m_Triangles.PackInts(reinterpret_cast<const uint16_t*>(mesh.m_IndexBuffer.data()),
                         uint32_t(mesh.m_IndexBuffer.size() / 2));

    const bool hasUv = floats.HasChannel(kShaderChannelTexCoord0);
    const bool hasUv2 = floats.HasChannel(kShaderChannelTexCoord1);
    if (hasUv)
    {
        std::vector<Vector2f> uv(size_t(n) * (hasUv2 ? 2 : 1));
        for (uint32_t v = 0; v < n; ++v)
        {
            uv[v] = At<Vector2f>(floats, kShaderChannelTexCoord0, v);
            if (hasUv2)
                uv[n + v] = At<Vector2f>(floats, kShaderChannelTexCoord1, v);
        }
        m_UV.PackFloats(reinterpret_cast<const float*>(uv.data()), 2, sizeof(Vector2f), int(uv.size()), bits.uv, true);
    }
    else if (hasUv2)
        ErrorStringObject("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. "
                          "UVs will be dropped.",
                          mesh.GetInstanceID());

    if (floats.HasChannel(kShaderChannelNormal))
    {
        std::vector<uint32_t> signs(n);
        for (uint32_t v = 0; v < n; ++v)
            signs[v] = At<Vector3f>(floats, kShaderChannelNormal, v).z > 0.0f ? 1 : 0;
        m_Normals.PackFloats(reinterpret_cast<const float*>(floats.GetChannelPointer(kShaderChannelNormal)), 2,
                             int(floats.GetChannelStride(kShaderChannelNormal)), int(n), bits.normals, false);
        m_NormalSigns.PackInts(signs.data(), n);
    }
    if (floats.HasChannel(kShaderChannelTangent))
    {
        std::vector<uint32_t> signs(size_t(n) * 2);
        for (uint32_t v = 0; v < n; ++v)
        {
            const Vector4f& tangent = At<Vector4f>(floats, kShaderChannelTangent, v);
            signs[2 * v] = tangent.z > 0.0f ? 1 : 0;
            signs[2 * v + 1] = tangent.w > 0.0f ? 1 : 0;
        }
        m_Tangents.PackFloats(reinterpret_cast<const float*>(floats.GetChannelPointer(kShaderChannelTangent)), 2,
                              int(floats.GetChannelStride(kShaderChannelTangent)), int(n), bits.tangents, false);
        m_TangentSigns.PackInts(signs.data(), uint32_t(signs.size()));
    }
    if (floats.HasChannel(kShaderChannelColor))
    {
        std::vector<uint32_t> colors(n);
        for (uint32_t v = 0; v < n; ++v)
            std::memcpy(&colors[v], &At<ColorRGBABytes>(floats, kShaderChannelColor, v), sizeof(uint32_t));
        m_Colors.PackInts(colors.data(), n);
    }
    if (!mesh.m_Skin.empty())
        CompressSkin(mesh.m_Skin, m_Weights, m_BoneIndices);
}

void CompressedMesh::Decompress(Mesh& mesh) const
{
    if (HoldsAll(m_Triangles))
    {
        mesh.m_IndexBuffer.assign(size_t(m_Triangles.m_NumItems) * 2, 0);
        m_Triangles.UnpackInts(reinterpret_cast<uint16_t*>(mesh.m_IndexBuffer.data()), m_Triangles.m_NumItems);
    }
    else
    {
        mesh.ReportDamage("its packed indices are short; it has no indices");
        mesh.m_IndexBuffer.clear();
    }

    uint32_t n = m_Vertices.m_NumItems / 3;
    if (n > Mesh::kMaxVertexCount || !m_Vertices.HasItems(uint64_t(n) * 3))
    {
        mesh.ReportDamage(n > Mesh::kMaxVertexCount ? "it packs more than 65535 vertices; it has no vertices"
                                                    : "its packed positions are short; it has no vertices");
        n = 0;
    }
    // Each optional vector must hold its items for every vertex, or it is left out.
    auto fits = [&](const PackedBitVector& vector, uint64_t items, const char* problem) {
        if (vector.m_NumItems == 0 || n == 0)
            return false;
        if (vector.HasItems(items))
            return true;
        mesh.ReportDamage(problem);
        return false;
    };
    const bool normals = fits(m_Normals, 2ull * n, "its packed normals are short; they are left out") &&
                         fits(m_NormalSigns, n, "its packed normal signs are short; the normals are left out");
    const bool uv = fits(m_UV, 2ull * n, "its packed uv are short; they are left out");
    const bool uv2 = uv && m_UV.m_NumItems == 4ull * n;
    const bool tangents = fits(m_Tangents, 2ull * n, "its packed tangents are short; they are left out") &&
                          fits(m_TangentSigns, 2ull * n, "its packed tangent signs are short; the tangents are left out");
    const bool colors = fits(m_Colors, n, "its packed colours are short; they are left out");
    uint32_t channels = n != 0 ? Bit(kShaderChannelVertex) : 0;
    channels |= (normals ? Bit(kShaderChannelNormal) : 0) | (uv ? Bit(kShaderChannelTexCoord0) : 0) |
                (uv2 ? Bit(kShaderChannelTexCoord1) : 0) | (tangents ? Bit(kShaderChannelTangent) : 0) |
                (colors ? Bit(kShaderChannelColor) : 0);
    MeshVertexData empty;
    MeshVertexData::Swap(mesh.m_VertexData, empty);
    mesh.ResizeVertices(n, channels, StreamsLayoutSingle, ChannelsLayoutDefault);
    MeshVertexData& data = mesh.m_VertexData;

    if (n != 0)
        m_Vertices.UnpackFloats(reinterpret_cast<float*>(data.GetChannelPointer(kShaderChannelVertex)), 3,
                                int(data.GetChannelStride(kShaderChannelVertex)), 0, int(n));
    if (uv)
        m_UV.UnpackFloats(reinterpret_cast<float*>(data.GetChannelPointer(kShaderChannelTexCoord0)), 2,
                          int(data.GetChannelStride(kShaderChannelTexCoord0)), 0, int(n));
    if (uv2)
        m_UV.UnpackFloats(reinterpret_cast<float*>(data.GetChannelPointer(kShaderChannelTexCoord1)), 2,
                          int(data.GetChannelStride(kShaderChannelTexCoord1)), int(2 * n), int(n));

    if (!m_BindPoses.IsEmpty())
    {
        const uint32_t poses = m_BindPoses.m_NumItems / 16;
        if (HoldsAll(m_BindPoses))
        {
            mesh.m_BindPose.resize(poses);
            m_BindPoses.UnpackFloats(reinterpret_cast<float*>(mesh.m_BindPose.data()), 16, sizeof(Matrix4x4f), 0,
                                     int(poses));
        }
        else
            mesh.ReportDamage("its packed bind poses are short; they are left out");
    }

    if (normals)
    {
        std::vector<Vector2f> xy(n);
        std::vector<uint32_t> signs(n);
        m_Normals.UnpackFloats(reinterpret_cast<float*>(xy.data()), 2, sizeof(Vector2f), 0, int(n));
        m_NormalSigns.UnpackInts(signs.data(), n);
        for (uint32_t v = 0; v < n; ++v)
            At<Vector3f>(data, kShaderChannelNormal, v) = UnitFromXY(xy[v].x, xy[v].y, signs[v] != 0);
    }
    if (tangents)
    {
        std::vector<Vector2f> xy(n);
        std::vector<uint32_t> signs(2 * size_t(n));
        m_Tangents.UnpackFloats(reinterpret_cast<float*>(xy.data()), 2, sizeof(Vector2f), 0, int(n));
        m_TangentSigns.UnpackInts(signs.data(), 2 * n);
        for (uint32_t v = 0; v < n; ++v)
        {
            const Vector3f t = UnitFromXY(xy[v].x, xy[v].y, signs[2 * v] != 0);
            At<Vector4f>(data, kShaderChannelTangent, v) = Vector4f(t.x, t.y, t.z, signs[2 * v + 1] != 0 ? 1.0f : -1.0f);
        }
    }
    if (colors)
    {
        std::vector<uint32_t> packed(n);
        m_Colors.UnpackInts(packed.data(), n);
        for (uint32_t v = 0; v < n; ++v)
            std::memcpy(static_cast<void*>(&At<ColorRGBABytes>(data, kShaderChannelColor, v)), &packed[v],
                        sizeof(uint32_t));
    }

    mesh.m_Skin.clear();
    if (m_Weights.m_NumItems == 0 || n == 0)
        return;
    // Every vertex takes at least one weight and one bone index, which bounds what is unpacked.
    const bool skinFits = HoldsAll(m_Weights) && HoldsAll(m_BoneIndices) &&
                          m_Weights.m_NumItems <= 3ull * n && m_BoneIndices.m_NumItems <= 4ull * n;
    if (!skinFits || !DecompressSkin(m_Weights, m_BoneIndices, n, mesh.m_Skin))
    {
        mesh.ReportDamage("its packed weights or bone indices are short; the skin is dropped");
        mesh.m_Skin.clear();
    }
}
