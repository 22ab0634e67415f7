#pragma once
// Meshes made by the SDK from cooked streams, and height fields. Shapes hold a reference to the
// mesh they are made from; a mesh released by its owner lives on until its last shape goes.
// Once made, a mesh is only read, so queries on several threads may share it.

#include <memory>
#include <vector>

#include "Kits/Physics/PhysicsKit.h"

class btBvhTriangleMeshShape;
class btConvexHullShape;
class btHeightfieldTerrainShape;
class btTriangleIndexVertexArray;

// Shared by the kit's meshes: a count of shapes using it and whether its owner let it go.
class NxMeshReferences
{
public:
    void addReference() { ++m_References; }
    // True when this was the last reference of a released mesh: the caller deletes it.
    bool removeReference() { return --m_References == 0 && m_Released; }
    // True when nothing uses it any more: the caller deletes it.
    bool markReleased()
    {
        m_Released = true;
        return m_References == 0;
    }
    uint32_t getReferenceCount() const { return m_References; }

private:
    uint32_t m_References = 0;
    bool m_Released = false;
};

class NxTriangleMesh : public NxMeshReferences
{
public:
    NxTriangleMesh(std::vector<NxVec3> vertices, std::vector<uint16_t> indices);
    ~NxTriangleMesh();
    NxTriangleMesh(const NxTriangleMesh&) = delete;
    NxTriangleMesh& operator=(const NxTriangleMesh&) = delete;

    uint32_t getVertexCount() const { return static_cast<uint32_t>(m_Vertices.size()); }
    uint32_t getTriangleCount() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
    const std::vector<NxVec3>& getVertices() const { return m_Vertices; }
    const std::vector<uint16_t>& getIndices() const { return m_Indices; }
    // Kit internals: the tree over the triangles, shared by every shape of the mesh.
    btBvhTriangleMeshShape* bulletShape() const { return m_Shape; }

private:
    std::vector<NxVec3> m_Vertices;
    std::vector<uint16_t> m_Indices;
    btTriangleIndexVertexArray* m_Array = nullptr;
    btBvhTriangleMeshShape* m_Shape = nullptr;
};

// The hull's corner points and its face planes (outward normal n, offset d: n·x = d on the face).
class NxConvexMesh : public NxMeshReferences
{
public:
    explicit NxConvexMesh(const std::vector<NxVec3>& points);
    NxConvexMesh(const NxConvexMesh&) = delete;
    NxConvexMesh& operator=(const NxConvexMesh&) = delete;

    struct Plane
    {
        NxVec3 normal;
        float offset = 0.0f;
    };
    // False when the points span no volume (all on a plane, a line or one point).
    bool isSolid() const { return !m_Planes.empty(); }
    const std::vector<NxVec3>& getVertices() const { return m_Vertices; }
    const std::vector<Plane>& getPlanes() const { return m_Planes; }
    float getVolume() const { return m_Volume; }

private:
    std::vector<NxVec3> m_Vertices;
    std::vector<Plane> m_Planes;
    float m_Volume = 0.0f;
};

// Shapes made from a field see its new samples after a reload or a block replace, but the scene
// keeps their actors' bounds from when they were made: heights beyond the old range want the
// actor made again. A field released while shapes use it goes with the last of them.
class NxHeightField : public NxMeshReferences
{
public:
    explicit NxHeightField(const NxHeightFieldDesc& desc);
    ~NxHeightField();
    NxHeightField(const NxHeightField&) = delete;
    NxHeightField& operator=(const NxHeightField&) = delete;

    uint32_t getNbRows() const { return m_Rows; }
    uint32_t getNbColumns() const { return m_Columns; }
    float getHeight(uint32_t row, uint32_t column) const { return m_Heights[row * m_Columns + column]; }
    const NxHeightFieldSample& getSample(uint32_t row, uint32_t column) const
    {
        return m_Samples[static_cast<size_t>(row) * m_Columns + column];
    }
    const std::vector<NxHeightFieldSample>& getSamples() const { return m_Samples; }
    float getThickness() const { return m_Thickness; }
    // Everything anew from the description; false (nothing changed) when it is invalid.
    bool loadFromDesc(const NxHeightFieldDesc& desc);
    // Replaces the block of samples at (startRow, startColumn); a row of the block is rowStride
    // bytes. False (nothing changed) when the block reaches outside the field.
    bool modifySamples(uint32_t startRow, uint32_t startColumn, uint32_t nbRows, uint32_t nbColumns,
                       uint32_t rowStride, const void* samples);
    // Kit internals: Bullet's grid in sample units, its x along the columns and its z along the
    // rows, centred on the middle of the grid and of the height range [low, high].
    btHeightfieldTerrainShape* bulletShape() const { return m_Shape.get(); }
    float getLowestHeight() const { return m_Low; }
    float getHighestHeight() const { return m_High; }

private:
    // Bullet's shape keeps its height range, so it is rebuilt whenever samples change.
    void buildShape();

    uint32_t m_Rows;
    uint32_t m_Columns;
    float m_Thickness;
    float m_Low = 0.0f;
    float m_High = 0.0f;
    std::vector<NxHeightFieldSample> m_Samples;
    std::vector<float> m_Heights;
    std::unique_ptr<btHeightfieldTerrainShape> m_Shape;
};

namespace PhysicsKit
{
// The stream forms: a tag, a version, the counts, then the points and the 16-bit triangles.
constexpr uint32_t kStreamVersion = 1;
// 16-bit indices reach this many vertices; larger triangle counts are no mesh of ours.
constexpr uint32_t kMaxVertices = 65536;
constexpr uint32_t kMaxTriangles = 1u << 22;

struct TriangleSource
{
    uint32_t numVertices, numTriangles, pointStrideBytes, triangleStrideBytes;
    const void* points;
    const void* triangles;
    uint32_t flags;  // kNxMesh16BitIndices, kNxMeshFlipNormals
};
// The points and triangles of a checked descriptor; false (reported under operation) for a point
// that is not finite or an index outside the points.
bool GatherTriangles(const TriangleSource& source, const char* operation, std::vector<NxVec3>& points,
                     std::vector<uint16_t>& indices);
void StoreTriangles(NxStream& stream, uint32_t tag, const std::vector<NxVec3>& points,
                    const std::vector<uint16_t>& indices);
bool ReadTriangles(const NxStream& stream, uint32_t tag, const char* operation, std::vector<NxVec3>& points,
                   std::vector<uint16_t>& indices);

// The cooked stream forms, read back; null (reported) for anything else.
std::unique_ptr<NxTriangleMesh> ReadTriangleMesh(const NxStream& stream);
std::unique_ptr<NxConvexMesh> ReadConvexMesh(const NxStream& stream);
}  // namespace PhysicsKit
