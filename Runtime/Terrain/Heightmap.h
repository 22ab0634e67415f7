#pragma once
// The height samples of one terrain and what derives from them: the patch hierarchy (level 0 the
// finest, patches of 17 x 17 grid samples), each patch's level-of-detail error and height range,
// height and normal queries, rectangle edits and the physics height field. Samples are x-major
// (sample (x, y) at x * m_Height + y) and run 0..32766 of the height range m_Scale.y.
//
// Invariants after SetResolution or a consistent load: m_Width == m_Height == 16 * 2^m_Levels + 1,
// m_Levels >= 1, and the per-patch arrays hold GetPatchCount() errors and twice as many range
// values. An error of +infinity marks a patch left pending by a delayed edit.
// Everything runs on the main thread.

#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/PPtr.h"

class NxHeightField;
class VBO;
class PhysicMaterial;
class TerrainData;
struct NxHeightFieldSample;

// What the heightmap tells a collider built on its height field: rebuild the shape.
class HeightmapCollider
{
public:
    virtual void RebuildShape() = 0;

protected:
    ~HeightmapCollider() = default;
};

// A terrain's links to the terrains that adjoin it, as the terrain renderer fills them. A link
// answers null when there is no neighbour or its terrain data does not resolve.
class TerrainNeighbors
{
public:
    enum Side
    {
        kLeft,
        kRight,
        kBottom,
        kTop,
    };
    virtual const TerrainNeighbors* GetNeighbor(Side side) const = 0;
    virtual const class Heightmap* GetHeightmap() const = 0;

protected:
    ~TerrainNeighbors() = default;
};

// How a patch's buffer is drawn: a triangle strip over its 289 vertices.
struct PatchDrawInfo
{
    int firstIndex = 0;
    int indexCount = 0;
    int primitive = 1;  // triangle strip
    int firstVertex = 0;
    int vertexCount = 289;
};

class Heightmap
{
public:
    static constexpr int kPatchSize = 16;
    static constexpr int kMaxHeight = 32766;
    // 4097 samples a side: the largest heightmap the physics kit takes.
    static constexpr int kMaxLevels = 8;

    explicit Heightmap(TerrainData* owner);
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "Heightmap"; }

    // Resolution and size.
    static int GetAdjustedSize(int size);
    void SetResolution(int size);
    void SetSize(const Vector3f& size);
    Vector3f GetSize() const;
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }

    // Queries; sample coordinates are clamped into the map.
    float GetHeight(int x, int y) const;
    int GetRawHeight(int x, int y) const;
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f CalculateNormalSobel(int x, int y) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    float GetSteepness(float u, float v) const;
    // Fills width * height values, row-major by y. False (reported, nothing read) for a rectangle
    // that is not inside the map.
    bool GetHeights(int xBase, int yBase, int width, int height, float* out) const;
    // Values row-major by y, 0..1 of the height range; NaN stores 0. False (reported, nothing
    // written) for a rectangle that is not inside the map.
    bool SetHeights(int xBase, int yBase, int width, int height, const float* values, bool delayLOD);

    // The patch hierarchy.
    int GetPatchCount() const;
    int GetPatchIndex(int px, int py, int level) const;
    float GetMaximumHeightError(int px, int py, int level) const;
    AABB GetPatchBounds(int px, int py, int level) const;
    void GetPatchHeights(int px, int py, int level, float out[289]) const;
    float ComputeMaximumHeightError(int px, int py, int level) const;
    void RecomputeMinMaxHeight(int px, int py, int level);
    void PrecomputeError(int xBase, int yBase, int width, int height, bool delayLOD);
    void RecomputeInvalidPatches(std::vector<int>& patches);
    const dynamic_array<float>& GetPrecomputedError() const { return m_PrecomputedError; }
    const dynamic_array<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }
    const dynamic_array<SInt16>& GetHeights() const { return m_Heights; }

    // A patch's 17 x 17 vertices, vertex i * 17 + j at sample ((16 px + i), (16 py + j)) times
    // 2^level: position (terrain-local), normal (across borders through the links) and texture
    // coordinate, eight floats a vertex.
    static constexpr int kPatchVertexFloats = 8;
    static constexpr uint32_t kPatchChannelMask = 27;  // position, normal, both texture coordinates
    void FillPatchVertices(int px, int py, int level, const TerrainNeighbors* neighbors, float* out) const;
    // The vertices uploaded into the buffer; the edge mask does not change them.
    void UpdatePatchMesh(VBO& vbo, PatchDrawInfo& info, int px, int py, int level, int edgeMask,
                         const TerrainNeighbors* neighbors) const;
    // The cached strip of the edge mask uploaded into the buffer.
    void UpdatePatchIndices(VBO& vbo, PatchDrawInfo& info, int px, int py, int level, int edgeMask) const;

    // Across terrain borders through the renderer's links.
    float GetHeightRespectingNeighbors(int x, int y, const TerrainNeighbors* neighbors) const;
    Vector3f CalculateNormalSobelRespectingNeighbors(int x, int y, const TerrainNeighbors* neighbors) const;

    // Physics.
    void SetPhysicMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    int GetMaterialIndex() const;
    NxHeightField* GetPhysicsHeightField();
    void AddCollider(HeightmapCollider* collider) { m_Colliders.push_back(collider); }
    void RemoveCollider(HeightmapCollider* collider);
    void AwakeFromLoad();

    // After a read: true when the stored lists fit the stored sizes; otherwise the map becomes a
    // flat 33 x 33 one and the text names the first field that did not fit. A map never sized
    // becomes that flat one too, and counts as fitting.
    bool CheckConsistency(const char*& badField);

private:
    template <class Visit>
    void ForEachPatch(Visit visit) const;
    template <class Lookup>
    Vector3f SobelWith(int x, int y, Lookup height) const;
    // Kit samples of the rectangle, (i, j) at i * height + j.
    void FillKitSamples(int xBase, int yBase, int width, int height, NxHeightFieldSample* out) const;
    void CreatePhysicsHeightField();
    void UpdatePhysicsHeightField();
    void ReleasePhysicsHeightField();
    void NotifyColliders();
    void UpdateUsers(int flags);

    TerrainData* m_TerrainData;
    dynamic_array<SInt16> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    std::vector<HeightmapCollider*> m_Colliders;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    Vector3f m_Scale;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    NxHeightField* m_PhysicsHeightField = nullptr;
};
