/*
 * Cooks caller geometry into tagged streams, reads the streams back into meshes, and builds
 * Bullet's collision data for triangle meshes and height fields. Cooking checks a descriptor,
 * packs its strided input and writes it; reading checks header, counts and contents again, since a
 * stream may come from anywhere, before a mesh is constructed. Convex streams carry only points,
 * so the hull, its planes and its volume are worked out in the mesh's constructor. Height fields
 * take no stream: they copy samples from a descriptor and rebuild their shape at each change.
 * Bullet's shapes point into the vectors of the mesh or field that owns them, so those must stay
 * in place while the shape lives.
 */
#include "Kits/Physics/NxMeshes.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>

#include <cstring>
#include <string>

#include "Kits/Physics/KitInternal.h"

using namespace PhysicsKit;

namespace
{
// The stream forms: a tag, a version, the counts, then the data as the stream stores it.
constexpr uint32_t kTriangleMeshTag = 0x4d544b4f;  // "OKTM"
constexpr uint32_t kConvexMeshTag = 0x56434b4f;    // "OKCV"

const uint8_t* At(const void* base, uint32_t index, uint32_t stride)
{
    // Widened before the multiplication, so a large index times a large stride does not wrap at 32
    // bits where size_t is wider.
    return static_cast<const uint8_t*>(base) + static_cast<size_t>(index) * stride;
}

NxVec3 PointAt(const void* points, uint32_t index, uint32_t stride)
{
    // Copied bytewise because a caller's stride need not leave the floats aligned.
    NxVec3 point;
    std::memcpy(&point, At(points, index, stride), sizeof(point));
    return point;
}

// Appends to points, so callers pass an empty vector; after a failure it holds the points read up
// to there.
bool ReadPoints(const NxStream& stream, uint32_t count, std::vector<NxVec3>& points)
{
    // The count comes from the stream, so the reservation is capped; a short stream with a big
    // count fails on reading before much memory is taken.
    points.reserve(std::min<uint32_t>(count, 4096));
    for (uint32_t i = 0; i < count; ++i)
    {
        NxVec3 point;
        if (!stream.readBuffer(&point, sizeof(point)) || !IsFinite(point))
            return false;
        points.push_back(point);
    }
    return true;
}

// Reports the message and returns false, so a bool function can refuse in one return statement.
bool Refused(const char* message)
{
    NX_REFUSE(kNxErrorInvalidParameter, message);
    return false;
}
}  // namespace

bool NxTriangleMeshDesc::isValid() const
{
    if (numVertices < 3 || numVertices > kMaxVertices || numTriangles < 1 || numTriangles > kMaxTriangles ||
        !points || !triangles || pointStrideBytes < 12)
        return false;
    // Three indices must fit in the stride: at least 6 bytes with 16-bit indices, 12 with 32-bit
    // ones. Per-triangle materials and a pmap are refused, as the cooked stream has no place for
    // them.
    const uint32_t indexSize = (flags & kNxMesh16BitIndices) ? 2 : 4;
    return triangleStrideBytes >= 3 * indexSize && materialIndices == nullptr && pmap == nullptr &&
           heightFieldVerticalAxis == 255 && std::isfinite(convexEdgeThreshold);
}

bool NxConvexMeshDesc::isValid() const
{
    // A single point is enough here; whether the points span a volume shows only once the hull is
    // built. The compute flag is required because the descriptor's points are all that is cooked.
    return numVertices >= 1 && numVertices <= kMaxVertices && points && pointStrideBytes >= 12 &&
           (flags & kNxConvexComputeConvex) != 0;
}

bool NxHeightFieldDesc::isValid() const
{
    // Two rows and two columns make the smallest grid with a cell. The upper bound keeps rows
    // times columns below 17 million, well within an int.
    return nbRows >= 2 && nbColumns >= 2 && nbRows <= 4097 && nbColumns <= 4097 && samples &&
           sampleStride >= sizeof(NxHeightFieldSample) && std::isfinite(verticalExtent) && std::isfinite(thickness);
}

namespace PhysicsKit
{
// Expects a source whose counts, strides and pointers were already checked. On failure the output
// vectors are left partly filled and are not to be used.
bool GatherTriangles(const TriangleSource& source, const char* operation, std::vector<NxVec3>& points,
                     std::vector<uint16_t>& indices)
{
    const std::string prefix = std::string(operation) + ": ";
    points.resize(source.numVertices);
    for (uint32_t i = 0; i < source.numVertices; ++i)
    {
        points[i] = PointAt(source.points, i, source.pointStrideBytes);
        if (!IsFinite(points[i]))
            return Refused((prefix + "a vertex is not finite").c_str());
    }
    const bool shortIndices = (source.flags & kNxMesh16BitIndices) != 0;
    indices.resize(static_cast<size_t>(source.numTriangles) * 3);
    for (uint32_t t = 0; t < source.numTriangles; ++t)
    {
        const uint8_t* triangle = At(source.triangles, t, source.triangleStrideBytes);
        uint32_t corner[3];
        for (int c = 0; c < 3; ++c)
        {
            if (shortIndices)
            {
                uint16_t index;
                std::memcpy(&index, triangle + 2 * c, 2);
                corner[c] = index;
            }
            else
                std::memcpy(&corner[c], triangle + 4 * c, 4);
            // Tested at 32 bits, before narrowing: with at most 65536 vertices a passing index is
            // at most 65535 and fits 16 bits. A negative index reads as a huge unsigned one and is
            // refused too.
            if (corner[c] >= source.numVertices)
                return Refused((prefix + "a triangle names a vertex the mesh lacks").c_str());
        }
        // Swapping two corners reverses the winding, and with it the normal: (0, 1, 2) becomes (0,
        // 2, 1).
        if (source.flags & kNxMeshFlipNormals)
            std::swap(corner[1], corner[2]);
        for (int c = 0; c < 3; ++c)
            indices[3 * t + c] = static_cast<uint16_t>(corner[c]);
    }
    return true;
}

// ReadTriangles takes the same layout back, so a change to order or width here needs the same
// change there and a new kStreamVersion. With 12-byte points, a square of 4 vertices and 2
// triangles takes 16 + 48 + 12 = 76 bytes.
void StoreTriangles(NxStream& stream, uint32_t tag, const std::vector<NxVec3>& points,
                    const std::vector<uint16_t>& indices)
{
    stream.storeDword(tag).storeDword(kStreamVersion);
    stream.storeDword(static_cast<uint32_t>(points.size())).storeDword(static_cast<uint32_t>(indices.size() / 3));
    stream.storeBuffer(points.data(), static_cast<uint32_t>(points.size() * sizeof(NxVec3)));
    stream.storeBuffer(indices.data(), static_cast<uint32_t>(indices.size() * sizeof(uint16_t)));
}

bool ReadTriangles(const NxStream& stream, uint32_t tag, const char* operation, std::vector<NxVec3>& vertices,
                   std::vector<uint16_t>& indices)
{
    const std::string prefix = std::string(operation) + ": ";
    uint32_t header[4];
    if (!stream.readBuffer(header, sizeof(header)) || header[0] != tag || header[1] != kStreamVersion)
        return Refused((prefix + "the stream is not a cooked mesh of this kind and this kit's version").c_str());
    const uint32_t vertexCount = header[2];
    const uint32_t triangleCount = header[3];
    // The counts are bounded before anything is sized by them; ReadPoints runs only when both are
    // in range.
    bool ok = vertexCount >= 3 && vertexCount <= kMaxVertices && triangleCount >= 1 && triangleCount <= kMaxTriangles &&
              ReadPoints(stream, vertexCount, vertices);
    if (ok)
    {
        // At the largest triangle count this is 24 MiB, so the byte size below fits 32 bits.
        indices.resize(static_cast<size_t>(triangleCount) * 3);
        ok = stream.readBuffer(indices.data(), static_cast<uint32_t>(indices.size() * sizeof(uint16_t)));
        // Bullet follows the indices without checking them, so one past the vertices must stop
        // here.
        for (size_t i = 0; ok && i < indices.size(); ++i)
            ok = indices[i] < vertexCount;
    }
    if (!ok)
        return Refused((prefix + "the cooked mesh is cut short, not finite or names vertices it lacks").c_str());
    return true;
}
}  // namespace PhysicsKit

bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream)
{
    if (!desc.isValid())
        return Refused("NxCookTriangleMesh: invalid triangle mesh descriptor");
    std::vector<NxVec3> points;
    std::vector<uint16_t> indices;
    const TriangleSource source{desc.numVertices,        desc.numTriangles, desc.pointStrideBytes,
                                desc.triangleStrideBytes, desc.points,       desc.triangles,
                                desc.flags};
    // Everything is gathered and checked before the first store, so a refused mesh leaves the
    // stream untouched.
    if (!GatherTriangles(source, "NxCookTriangleMesh", points, indices))
        return false;
    StoreTriangles(stream, kTriangleMeshTag, points, indices);
    return true;
}

bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream)
{
    if (!desc.isValid())
        return Refused("NxCookConvexMesh: invalid convex mesh descriptor");
    // A pass of its own, ahead of the header, so that a bad vertex is found before anything is
    // written.
    for (uint32_t i = 0; i < desc.numVertices; ++i)
        if (!IsFinite(PointAt(desc.points, i, desc.pointStrideBytes)))
            return Refused("NxCookConvexMesh: a vertex is not finite");
    stream.storeDword(kConvexMeshTag).storeDword(kStreamVersion).storeDword(desc.numVertices);
    for (uint32_t i = 0; i < desc.numVertices; ++i)
    {
        const NxVec3 point = PointAt(desc.points, i, desc.pointStrideBytes);
        stream.storeBuffer(&point, sizeof(point));
    }
    return true;
}

namespace PhysicsKit
{
std::unique_ptr<NxTriangleMesh> ReadTriangleMesh(const NxStream& stream)
{
    std::vector<NxVec3> vertices;
    std::vector<uint16_t> indices;
    if (!ReadTriangles(stream, kTriangleMeshTag, "createTriangleMesh", vertices, indices))
        return nullptr;
    // The vectors are handed over by move; the mesh then holds the only copy.
    return std::make_unique<NxTriangleMesh>(std::move(vertices), std::move(indices));
}

std::unique_ptr<NxConvexMesh> ReadConvexMesh(const NxStream& stream)
{
    uint32_t header[3];
    if (!stream.readBuffer(header, sizeof(header)) || header[0] != kConvexMeshTag || header[1] != kStreamVersion)
    {
        Refused("createConvexMesh: the stream is not a cooked convex mesh of this kit's version");
        return nullptr;
    }
    // The count is tested before ReadPoints, which sets no upper bound itself.
    std::vector<NxVec3> points;
    if (header[2] < 1 || header[2] > kMaxVertices || !ReadPoints(stream, header[2], points))
    {
        Refused("createConvexMesh: the cooked mesh is cut short or not finite");
        return nullptr;
    }
    return std::make_unique<NxConvexMesh>(points);
}
}  // namespace PhysicsKit

NxTriangleMesh::NxTriangleMesh(std::vector<NxVec3> vertices, std::vector<uint16_t> indices)
    : m_Vertices(std::move(vertices)), m_Indices(std::move(indices))
{
    // Bullet stores these pointers and does not copy the data. They are taken from the members,
    // after the move, and the vectors must not be resized afterwards.
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(m_Indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint16_t);
    part.m_numVertices = static_cast<int>(m_Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Vertices.data());
    part.m_vertexStride = sizeof(NxVec3);
    // Bullet reads PHY_SHORT indices as unsigned, so the full range to 65535 works.
    part.m_indexType = PHY_SHORT;
    part.m_vertexType = PHY_FLOAT;
    m_Array = new btTriangleIndexVertexArray();
    m_Array->addIndexedMesh(part, PHY_SHORT);
    // The second argument asks for quantized node bounds, which make the tree smaller.
    m_Shape = new btBvhTriangleMeshShape(m_Array, true);
}

NxTriangleMesh::~NxTriangleMesh()
{
    // The shape refers to the array without owning it, so it goes first and the array after it.
    delete m_Shape;
    delete m_Array;
}

// Needs at least one point. Flat input keeps its corners but gets no planes, which is what isSolid
// reports.
NxConvexMesh::NxConvexMesh(const std::vector<NxVec3>& points)
{
    btConvexHullComputer hull;
    hull.compute(&points[0].x, sizeof(NxVec3), static_cast<int>(points.size()), 0.0f, 0.0f);
    // The mean of the hull's corners lies inside a solid hull; it serves as the tetrahedra's apex
    // and tells outward from inward.
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i)
    {
        m_Vertices.push_back(FromBullet(hull.vertices[i]));
        centre += hull.vertices[i];
    }
    if (m_Vertices.empty())
    {
        // Keeps at least one corner in the mesh even when the hull comes back empty.
        m_Vertices.push_back(points[0]);
        return;
    }
    centre /= static_cast<float>(hull.vertices.size());
    std::vector<Plane> planes;
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        // Each face is given as one of its edges; following getNextEdgeOfFace walks round the face
        // and comes back to it.
        const btConvexHullComputer::Edge* edge = &hull.edges[hull.faces[f]];
        const btVector3& a = hull.vertices[edge->getSourceVertex()];
        const btConvexHullComputer::Edge* next = edge->getNextEdgeOfFace();
        const btVector3& b = hull.vertices[next->getSourceVertex()];
        const btVector3& c = hull.vertices[next->getNextEdgeOfFace()->getSourceVertex()];
        // The face as a fan from its first corner, each triangle a tetrahedron with the centre.
        for (const btConvexHullComputer::Edge* fan = next; fan->getNextEdgeOfFace() != edge; fan = fan->getNextEdgeOfFace())
        {
            // For a face with corners 0, 1, 2, 3 the fan gives (0, 1, 2) and (0, 2, 3), then stops
            // as the next edge is the first again.
            const btVector3& p = hull.vertices[fan->getSourceVertex()];
            const btVector3& q = hull.vertices[fan->getNextEdgeOfFace()->getSourceVertex()];
            // A sixth of the triple product is a tetrahedron's volume; the absolute value makes
            // the winding irrelevant. In a unit cube each of the 12 triangles adds 1/12, giving 1.
            m_Volume += std::fabs((p - a).cross(q - a).dot(centre - a)) / 6.0f;
        }
        btVector3 normal = (b - a).cross(c - a);
        // Corners nearly in line give no usable direction, and normalizing would divide by almost
        // zero. The face's volume has already been added.
        if (normal.length2() < 1e-20f)
            continue;
        normal.normalize();
        // Turned to point away from the centre. On a unit cube's x = 1 face a normal of (-1, 0, 0)
        // gives 0.5 here and becomes (1, 0, 0), with offset 1.
        if (normal.dot(centre - a) > 0.0f)
            normal = -normal;
        planes.push_back(Plane{FromBullet(normal), normal.dot(a)});
    }
    // A flat hull has no inside for a ray to enter.
    float depth = 0.0f;
    // Finds how far the deepest corner lies below the first plane. One plane is enough, because in
    // a flat hull all corners lie on it and the depth stays near 0.
    if (!planes.empty())
        for (const NxVec3& v : m_Vertices)
            depth = std::max(depth, planes[0].offset - (planes[0].normal.x * v.x + planes[0].normal.y * v.y +
                                                        planes[0].normal.z * v.z));
    // The threshold is in the mesh's own units; at or below it the planes are dropped.
    if (depth > 1e-6f)
        m_Planes = std::move(planes);
}

NxHeightField::NxHeightField(const NxHeightFieldDesc& desc) : m_Rows(0), m_Columns(0), m_Thickness(0.0f)
{
    // The result is not passed on: an invalid descriptor leaves a field with no samples and a null
    // shape.
    loadFromDesc(desc);
}

bool NxHeightField::loadFromDesc(const NxHeightFieldDesc& desc)
{
    if (!desc.isValid())
        return false;
    m_Rows = desc.nbRows;
    m_Columns = desc.nbColumns;
    m_Thickness = desc.thickness;
    const size_t count = static_cast<size_t>(m_Rows) * m_Columns;
    // Samples are packed row by row whatever the caller's stride: with 10 columns, row 2, column 3
    // is sample 23.
    m_Samples.resize(count);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(&m_Samples[i], static_cast<const uint8_t*>(desc.samples) + i * desc.sampleStride,
                    sizeof(NxHeightFieldSample));
    buildShape();
    return true;
}

bool NxHeightField::modifySamples(uint32_t startRow, uint32_t startColumn, uint32_t nbRows, uint32_t nbColumns,
                                  uint32_t rowStride, const void* samples)
{
    // Written as subtractions, since startRow + nbRows could wrap; testing the start first keeps
    // the difference from going below zero. With 8 rows, a block of 3 from row 6 fails as 3 > 2.
    if (!samples || startRow > m_Rows || nbRows > m_Rows - startRow || startColumn > m_Columns ||
        nbColumns > m_Columns - startColumn || rowStride < nbColumns * sizeof(NxHeightFieldSample))
        return false;
    // Copied a row at a time, as the field's rows and the caller's rows differ in length.
    for (uint32_t row = 0; row < nbRows; ++row)
        std::memcpy(&m_Samples[static_cast<size_t>(startRow + row) * m_Columns + startColumn],
                    static_cast<const uint8_t*>(samples) + static_cast<size_t>(row) * rowStride,
                    nbColumns * sizeof(NxHeightFieldSample));
    buildShape();
    return true;
}

// Replaces the shape, so a pointer got earlier from bulletShape is dead afterwards. Bullet reads
// m_Heights in place, which is why the heights are kept as a member.
void NxHeightField::buildShape()
{
    m_Heights.resize(m_Samples.size());
    // Starting from 0 keeps 0 inside the range: heights from 5 to 9 give [0, 9], and Bullet
    // centres the shape on 4.5. Whoever places the shape must use getLowestHeight and
    // getHighestHeight, not the samples' own extremes.
    float low = 0.0f, high = 0.0f;
    for (size_t i = 0; i < m_Samples.size(); ++i)
    {
        m_Heights[i] = m_Samples[i].height;
        low = std::min(low, m_Heights[i]);
        high = std::max(high, m_Heights[i]);
    }
    m_Low = low;
    m_High = high;
    // Bullet's grid runs along its x with the width and along z with the length; flipped, it splits
    // each cell on the diagonal from its first sample, the one the kit's triangles use.
    m_Shape = std::make_unique<btHeightfieldTerrainShape>(static_cast<int>(m_Columns), static_cast<int>(m_Rows),
                                                          m_Heights.data(), 1.0f, low, high, 1, PHY_FLOAT, true);
}

// Defined here, where Bullet's shape is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
NxHeightField::~NxHeightField() = default;
