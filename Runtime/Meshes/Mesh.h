#pragma once
// The geometry asset: vertex channels in a MeshVertexData, sub-meshes that each draw a range of
// one shared 16-bit index buffer, and the skin of character models. At most 65,535 vertices.
// Sub-meshes tile the index buffer in order: sub-mesh k + 1 starts where sub-mesh k ends. Every
// change marks the device copy out of date and tells the users linked into the mesh's user list;
// a user may unlink itself while it handles a message. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AABBMinMax.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Meshes/MeshCollisionCache.h"
#include "Runtime/Meshes/MeshVertexData.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/NamedObject.h"

class MessageIdentifier;
class VBO;

struct SubMesh
{
    DECLARE_SERIALIZE(SubMesh)
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = kPrimitiveTriangles; // GfxPrimitiveType
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0; // highest used index - firstVertex + 1; 0 when empty
    AABB localAABB;
};

struct BoneInfluence
{
    DECLARE_SERIALIZE(BoneInfluence)
    float weight[4] = {};
    int32_t boneIndex[4] = {};
};

// The first two influences, their weights scaled to add up to 1 (the first alone when both are 0).
struct BoneInfluence2
{
    float weight[2] = {};
    int32_t boneIndex[2] = {};
};

struct BlendShapeVertex
{
    DECLARE_SERIALIZE(BlendShapeVertex)
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index = 0;
};

// One frame: a run of the shape vertices.
struct MeshBlendShape
{
    DECLARE_SERIALIZE(MeshBlendShape)
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

// One named blend shape: a run of frames.
struct MeshBlendShapeChannel
{
    DECLARE_SERIALIZE(MeshBlendShapeChannel)
    std::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;
};

struct BlendShapeData
{
    DECLARE_SERIALIZE(BlendShapeData)
    std::vector<BlendShapeVertex> vertices;
    std::vector<MeshBlendShape> shapes;
    std::vector<MeshBlendShapeChannel> channels;
    std::vector<float> fullWeights; // parallel to shapes
};

// The CRC-32 a channel's name is known by to animation curves.
uint32_t HashBlendShapeChannelName(const char* name, size_t length);
// The first channel, in channel order, whose name hash is the hash; -1 when none.
int GetBlendShapeChannelIndexByHash(const BlendShapeData& data, uint32_t hash);

// Options of Mesh::SetIndicesComplex.
enum SetIndicesOptions
{
    kIndicesAre16Bit = 1,
    kIndicesMarkCollisionDirty = 4,
    // The sub-mesh spans the whole mesh: its vertex range and bounds are the mesh's.
    kIndicesWholeMeshRange = 16,
};

// Extends boxes[bone] by every position that bone influences with a positive weight, in the
// bone's space; with blend shapes, by both corners of what each vertex's deltas reach.
void ComputeBoneBounds(const std::vector<Matrix4x4f>& bindPoses, const Vector3f* positions,
                       const std::vector<BoneInfluence>& skin, uint32_t vertexCount, const BlendShapeData& shapes,
                       std::vector<AABBMinMax>& boxes);

typedef ListNode<Object> MeshUserNode;
typedef List<Object> MeshUserList;

// A one-frame draw of the mesh. Such draws live in the renderer module above; the mesh calls them
// directly rather than through messages, and does not own them.
class MeshIntermediateUser
{
public:
    // The mesh is going away: the draw must forget it.
    virtual void OnMeshDestroyed() = 0;
    virtual void OnMeshChanged() = 0;

protected:
    ~MeshIntermediateUser() = default;
};
typedef ListNode<MeshIntermediateUser> MeshIntermediateUserNode;

enum MeshUserNotification
{
    kMeshUsersDestroyed = 0,
    kMeshUsersChanged = 1,
};

class Mesh : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::Mesh;
    static constexpr uint32_t kMaxVertexCount = 65535;

    explicit Mesh(MemoryLabel label);
    ~Mesh() override;

    int GetClassID() const override { return kClassID; }
    bool ReleaseMainThreadResources() override;
    void OnLoaded(int mode) override;
    void OnLoadedOnWorkerThread() override;
    bool IgnoreInLiveObjectScan() const override { return true; }
    DECLARE_OBJECT_SERIALIZE(Mesh)

    // Vertex layout.
    // Answers the channels added.
    uint32_t ResizeVertices(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams,
                            const ChannelsLayout& channels);
    uint32_t ResizeVerticesForLayout(uint32_t vertexCount, uint32_t channelMask);
    void UpdateVertexLayout();
    void InitChannelsToDefault(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    const StreamsLayout& GetStreamsLayout() const;
    const ChannelsLayout& GetChannelsLayout() const;

    // Vertex channels; each does nothing on a stream-compressed mesh.
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetUv(int set, const Vector2f* uv, uint32_t count);
    void SetColors32(const ColorRGBABytes* colors, uint32_t count);
    void SetColors(const ColorRGBA* colors, uint32_t count);
    void GetVertices(Vector3f* out) const;
    void GetNormals(Vector3f* out) const;
    void GetTangents(Vector4f* out) const;
    void GetUv(int set, Vector2f* out) const;
    void GetColors32(ColorRGBABytes* out) const;
    void GetColors(ColorRGBA* out) const;

    // Indices and sub-meshes.
    void SetSubMeshCount(uint32_t count);
    bool SetIndicesComplex(const void* indices, uint32_t count, uint32_t subMesh, int topology, int options);
    bool SetIndices(const uint32_t* indices, uint32_t count, uint32_t subMesh, int topology);
    void AppendSubMeshTriangles(uint32_t subMesh, std::vector<int32_t>& triangles) const;
    void GetTriangles(std::vector<int32_t>& triangles) const;
    void GetSubMeshTriangles(uint32_t subMesh, std::vector<int32_t>& triangles) const;
    void GetSubMeshIndices(uint32_t subMesh, std::vector<int32_t>& indices) const;
    bool GetTriangle(uint32_t triangle, uint32_t out[3]) const;

    // Bounds and normals.
    void RecalculateBounds();
    void SetBounds(const AABB& bounds);
    void RecalculateNormals();

    // Skin.
    bool SetBoneWeights(const BoneInfluence* influences, uint32_t count);
    void SetBindposes(const Matrix4x4f* poses, uint32_t count);
    // One hash per bind pose, or none; the root's hash names the bone the others hang from.
    void SetBoneNameHashes(const std::vector<uint32_t>& hashes, uint32_t rootBoneNameHash);
    const std::vector<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    // Channel name hashes are computed here; frames and vertices that the data cannot back are
    // skipped by the deformation.
    void SetBlendShapes(const BlendShapeData& shapes);

    void Clear(bool keepVertexLayout);
    // This mesh becomes the source placed by matrix: positions as points, normals and tangents
    // by the inverse transpose; indices, sub-meshes and skin copied; bounds copied untransformed.
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    // A mesh of the owner's own: the current one when it already is, else a copy of it (or a new
    // empty mesh) named for the owner.
    static Mesh* InstantiateForOwner(Mesh* current, Object& owner);
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }

    // Collision shapes shared by unscaled colliders; null without a physics module.
    PhysicsKitMesh* GetSharedTriangleMesh() { return m_CollisionCache.GetShared(*this, kPhysicsTriangleMesh); }
    PhysicsKitMesh* GetSharedConvexMesh() { return m_CollisionCache.GetShared(*this, kPhysicsConvexMesh); }
    // The shared shapes no longer match the mesh: colliders cook their own.
    bool IsCollisionCacheDirty() const { return m_CollisionCache.IsDirty(); }

    // Device buffers. The buffer mirrors the mesh lazily: many edits between two draws cost one
    // upload. None while the index buffer is empty.
    VBO* GetVertexBuffer(uint32_t wantedChannels);
    void UpdateVertexBuffer(uint32_t wantedChannels);
    void MarkDynamic() { m_Dynamic = true; }
    void UploadMeshData(bool markNoLongerReadable);
    // What the buffer is given for these channels; a shader reading the second uv set reads the
    // first where the mesh has only that.
    VertexData FillVertexBufferData(uint32_t wantedChannels);
    // Fills another buffer (a skinned renderer's own) with this mesh; false without indices.
    bool CopyToVertexBuffer(uint32_t wantedChannels, VBO& buffer);

    // Skinning data, computed on first request and dropped when what it comes from changes.
    // The highest bone index of the skin; INT_MAX when some index is negative.
    int GetMaxBoneIndex();
    // Bones per vertex of GetSkinInfluences.
    enum SkinInfluenceKind
    {
        kOneBone = 1,   // the first bone index, int32
        kTwoBones = 2,  // BoneInfluence2
        kFourBones = 4, // BoneInfluence, the skin itself
    };
    // Per vertex, by kind; null for other kinds or without skin.
    const void* GetSkinInfluences(int kind);
    // One box per bind pose around the vertices it influences; empty for bones that influence none.
    const std::vector<AABBMinMax>& GetCachedBonesBounds();

    // Users.
    void AddUser(MeshUserNode& node) { m_Users.PushBack(node); }
    void SendMessageToUsers(const MessageIdentifier& message);
    void AddIntermediateUser(MeshIntermediateUserNode& node) { m_IntermediateUsers.PushBack(node); }
    // MeshUserNotification; a destroyed notice also unlinks every intermediate user.
    void NotifyIntermediateUsers(int mode);

    // Accessors.
    uint32_t GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    uint32_t GetSubMeshCount() const { return uint32_t(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(uint32_t index) const { return m_SubMeshes[index]; }
    const uint16_t* GetSubMeshBuffer16(uint32_t index) const;
    uint32_t GetIndexBufferSize() const { return uint32_t(m_IndexBuffer.size()); }
    uint32_t GetPrimitiveCount() const;
    const AABB& GetBounds() const { return m_LocalAABB; }
    const MeshVertexData& GetVertexData() const { return m_VertexData; }
    // Bulk writers (mesh combining) fill the laid-out bytes in place, then report the channels
    // they wrote, which marks the device copy stale and tells the users.
    MeshVertexData& GetVertexDataForWriting() { return m_VertexData; }
    void MarkChannelsWritten(uint32_t channels) { SetChannelsDirty(channels, false); }
    const std::vector<BoneInfluence>& GetSkin() const { return m_Skin; }
    const std::vector<Matrix4x4f>& GetBindposes() const { return m_BindPose; }
    const BlendShapeData& GetBlendShapes() const { return m_Shapes; }
    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    int GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(int level) { m_MeshCompression = uint8_t(level); }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    int GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(int compression) { m_StreamCompression = uint8_t(compression); }
    bool AreVerticesDirty() const { return m_VerticesDirty; }
    bool AreIndicesDirty() const { return m_IndicesDirty; }
    int32_t GetMeshID() const { return m_MeshID; }

private:
    friend class CompressedMesh;

    // An error naming the mesh, for what a read had to leave out.
    void ReportDamage(const char* what) const;
    void SetChannelsDirty(uint32_t channels, bool indices);
    void SendBoundsChanged();
    void RecalculateSubMeshBounds(uint32_t subMesh);
    void UpdateSubMeshVertexRange(uint32_t subMesh);
    void ResizeSubMeshIndices(uint32_t subMesh, uint32_t count);
    bool PrepareChannel(int channel, const void* source, uint32_t count, const char* name);
    template <typename T>
    void CopyIntoChannel(int channel, const T* source);
    template <typename T>
    void CopyOutOfChannel(int channel, T* out) const;
    uint32_t GetMaxIndex() const;
    void ReleaseMeshID();
    // After reading: whatever the stored arrays cannot back is dropped, with an error naming the
    // mesh, so no later operation reads outside them.
    void CheckLoadedData(const char* vertexProblem);
    void EnsureColorChannel();
    void ReleaseVertexBuffer();
    IndexData GetIndexData() const;
    void DropSkinCaches();

    MeshVertexData m_VertexData;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<BoneInfluence> m_Skin;
    std::vector<Matrix4x4f> m_BindPose;
    std::vector<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    BlendShapeData m_Shapes;
    AABB m_LocalAABB;
    uint8_t m_MeshCompression = 0;
    uint8_t m_StreamCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    int32_t m_MeshUsageFlags = 0;

    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
    bool m_Dynamic = false;
    VBO* m_VertexBuffer = nullptr;
    uint32_t m_UploadedChannels = 0;
    int m_MaxBoneIndex = -1;
    std::vector<BoneInfluence2> m_TwoBoneSkin;
    std::vector<int32_t> m_OneBoneSkin;
    std::vector<AABBMinMax> m_BonesBounds;
    MeshCollisionCache m_CollisionCache;
    int32_t m_MeshID = 0;
    int32_t m_OwnerInstanceID = 0;
    MeshUserList m_Users;
    List<MeshIntermediateUser> m_IntermediateUsers;
};
