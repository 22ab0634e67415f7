/*
 * Loads baked boxes from bytes and answers visibility questions by testing boxes against planes
 * whose normals point inward. LoadTome validates the whole layout before it builds a tome, and
 * WriteTome produces the same layout. A query needs SetCamera first; ComputeVisibility then copies
 * its planes into a buffer, which answers later box and light tests and tells ComputeShadowCasters
 * what the camera sees. The plane tests err towards visible: a box is dropped only when it lies
 * wholly outside a single plane.
 */
#include "Kits/Occlusion/OcclusionKit.h"

#include <cmath>
#include <cstring>

namespace Occlusion
{
namespace
{
constexpr char kMagic[4] = {'O', 'T', 'O', 'M'};
// Also keeps the 32-bit sum of the object and portal counts in LoadTome from wrapping, as it can
// reach only 2,000,000.
constexpr uint32_t kMaxCount = 1000000;
constexpr size_t kHeaderSize = 4 * 5;
constexpr size_t kBoxSize = 6 * 4;
constexpr size_t kUserBoxSize = 4 + kBoxSize;

// Reads in sequence without bounds checks, so the caller must first make sure that enough bytes
// remain. Values are copied with memcpy because the data may be unaligned, and they are taken in
// the machine's own byte order, as AppendUInt32 writes them.
class Reader
{
public:
    Reader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    size_t Remaining() const { return m_Size - m_Offset; }
    uint32_t UInt32()
    {
        uint32_t value;
        memcpy(&value, m_Bytes + m_Offset, 4);
        m_Offset += 4;
        return value;
    }
    void ReadBox(Box& box)
    {
        memcpy(box.min, m_Bytes + m_Offset, 12);
        memcpy(box.max, m_Bytes + m_Offset + 12, 12);
        m_Offset += kBoxSize;
    }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Offset = 0;
};

void AppendUInt32(std::vector<uint8_t>& out, uint32_t value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + 4);
}

void AppendBox(std::vector<uint8_t>& out, const Box& box)
{
    const uint8_t* min = reinterpret_cast<const uint8_t*>(box.min);
    const uint8_t* max = reinterpret_cast<const uint8_t*>(box.max);
    out.insert(out.end(), min, min + 12);
    out.insert(out.end(), max, max + 12);
}

// The largest signed distance of the box from the plane.
float FarthestDistance(const Box& box, const Plane& plane)
{
    // Takes the plane's value at the box's centre and adds the most that any corner can gain over
    // it. For x from 1 to 3, normal (-1, 0, 0) and distance 2, the centre gives 0 and the reach is
    // 1; the result 1 belongs to the corner at x = 1.
    float distance = plane.distance;
    float reach = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float center = (box.min[axis] + box.max[axis]) * 0.5f;
        const float extent = (box.max[axis] - box.min[axis]) * 0.5f;
        distance += plane.normal[axis] * center;
        reach += std::fabs(plane.normal[axis]) * extent;
    }
    return distance + reach;
}

// A box that just touches a plane counts as inside, and with no planes every box passes. A box
// near a corner of the volume can pass although it is outside, because no single plane excludes
// it.
bool BoxInsidePlanes(const Box& box, const Plane* planes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (FarthestDistance(box, planes[i]) < 0.0f)
            return false;
    return true;
}

bool BoxInsidePlanes(const Box& box, const std::vector<Plane>& planes)
{
    return BoxInsidePlanes(box, planes.data(), planes.size());
}

// Whether the box moved any distance along the direction ever lies inside every plane: outside a
// plane it stays outside only when the direction does not lead towards that plane's inside.
bool SweptBoxInsidePlanes(const Box& box, const float direction[3], const std::vector<Plane>& planes)
{
    for (const Plane& plane : planes)
    {
        const float towards =
            plane.normal[0] * direction[0] + plane.normal[1] * direction[1] + plane.normal[2] * direction[2];
        // Only the sign of towards matters, so the direction need not be of unit length. A box at
        // -5 with towards 0.5 reaches the plane after 10 times the direction and is kept. Planes
        // are judged one by one, so a box may pass even if it enters one only after leaving
        // another.
        if (FarthestDistance(box, plane) < 0.0f && towards <= 0.0f)
            return false;
    }
    return true;
}

bool BoxContains(const Box& box, const float point[3])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (point[axis] < box.min[axis] || point[axis] > box.max[axis])
            return false;
    }
    return true;
}

// Row r of a column-major matrix.
void Row(const float m[16], int r, float out[4])
{
    for (int c = 0; c < 4; ++c)
        out[c] = m[r + c * 4];
}

// Builds the plane a + sign * b >= 0. A zero normal is left undivided, which avoids dividing by
// zero; the sign of the distance then decides for every box alike.
Plane NormalizedPlane(const float a[4], const float b[4], float sign)
{
    Plane plane;
    for (int i = 0; i < 3; ++i)
        plane.normal[i] = a[i] + sign * b[i];
    plane.distance = a[3] + sign * b[3];
    const float length = std::sqrt(plane.normal[0] * plane.normal[0] + plane.normal[1] * plane.normal[1] +
                                   plane.normal[2] * plane.normal[2]);
    if (length > 0.0f)
    {
        for (float& n : plane.normal)
            n /= length;
        plane.distance /= length;
    }
    return plane;
}
}  // namespace

// The caller owns the returned tome and gives it back through ReleaseTome. On success error keeps
// whatever it held before.
Tome* LoadTome(const uint8_t* bytes, size_t size, bool& deprecated, std::string& error)
{
    deprecated = false;
    // The size check covers the magic and the four header numbers, so the reads up to the counts
    // need no further checks.
    if (!bytes || size < kHeaderSize || memcmp(bytes, kMagic, 4) != 0)
    {
        error = "the occlusion data has no tome header";
        return nullptr;
    }
    Reader reader(bytes + 4, size - 4);
    const uint32_t version = reader.UInt32();
    if (version == kDeprecatedTomeVersion)
    {
        deprecated = true;
        error = "the occlusion data is of a deprecated version";
        return nullptr;
    }
    if (version != kTomeVersion)
    {
        error = "the occlusion data has the unknown version " + std::to_string(version);
        return nullptr;
    }
    const uint32_t objectCount = reader.UInt32();
    const uint32_t clusterCount = reader.UInt32();
    const uint32_t portalCount = reader.UInt32();
    if (objectCount > kMaxCount || clusterCount > kMaxCount || portalCount > kMaxCount)
    {
        error = "the occlusion data's counts are out of range";
        return nullptr;
    }
    // The size must match exactly, so trailing bytes are refused as well. Two objects, one cluster
    // and one portal need 3 * 28 + 24 = 108 bytes. Checking this before the resizes means damaged
    // counts cannot cause large allocations, and the unchecked reads below stay within the data.
    const uint64_t expected = uint64_t(objectCount + portalCount) * kUserBoxSize + uint64_t(clusterCount) * kBoxSize;
    if (expected != reader.Remaining())
    {
        error = "the occlusion data holds " + std::to_string(reader.Remaining()) + " bytes after its header, its counts need " +
                std::to_string(expected);
        return nullptr;
    }
    Tome* tome = new Tome();
    tome->m_Objects.resize(objectCount);
    for (UserBox& object : tome->m_Objects)
    {
        object.userIndex = reader.UInt32();
        reader.ReadBox(object.box);
    }
    tome->m_Clusters.resize(clusterCount);
    for (Box& cluster : tome->m_Clusters)
        reader.ReadBox(cluster);
    tome->m_Portals.resize(portalCount);
    for (UserBox& portal : tome->m_Portals)
    {
        portal.userIndex = reader.UInt32();
        reader.ReadBox(portal.box);
    }
    // The tome keeps its own copy, header included, so the caller's bytes may go away after
    // loading.
    tome->m_Bytes.assign(bytes, bytes + size);
    return tome;
}

void ReleaseTome(Tome* tome)
{
    delete tome;
}

size_t GetTomeSize(const Tome& tome)
{
    return tome.GetBytes().size();
}

// The order of objects, clusters and portals must match the reads in LoadTome. Counts are not
// limited here, though LoadTome refuses any above kMaxCount, and a version other than kTomeVersion
// yields data it will not load.
std::vector<uint8_t> WriteTome(const std::vector<UserBox>& objects, const std::vector<Box>& clusters,
                               const std::vector<UserBox>& portals, uint32_t version)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    AppendUInt32(out, version);
    AppendUInt32(out, uint32_t(objects.size()));
    AppendUInt32(out, uint32_t(clusters.size()));
    AppendUInt32(out, uint32_t(portals.size()));
    for (const UserBox& object : objects)
    {
        AppendUInt32(out, object.userIndex);
        AppendBox(out, object.box);
    }
    for (const Box& cluster : clusters)
        AppendBox(out, cluster);
    for (const UserBox& portal : portals)
    {
        AppendUInt32(out, portal.userIndex);
        AppendBox(out, portal.box);
    }
    return out;
}

bool OcclusionBuffer::IsAABBVisible(const Box& box) const
{
    return BoxInsidePlanes(box, m_Planes);
}

void OcclusionBuffer::ComputeVisibleLights(const Sphere* spheres, int count, std::vector<int>& visible) const
{
    visible.clear();
    for (int i = 0; i < count; ++i)
    {
        const Sphere& s = spheres[i];
        // The cube around the sphere is tested, so a light can be listed when only a corner of its
        // cube reaches inside.
        const Box box = {{s.center[0] - s.radius, s.center[1] - s.radius, s.center[2] - s.radius},
                         {s.center[0] + s.radius, s.center[1] + s.radius, s.center[2] + s.radius}};
        if (IsAABBVisible(box))
            visible.push_back(i);
    }
}

void Query::SetCamera(const float worldToClip[16], const float position[3], const Plane* extraPlanes, int extraCount)
{
    float rows[4][4];
    for (int r = 0; r < 4; ++r)
        Row(worldToClip, r, rows[r]);
    m_Planes.clear();
    // A point is in view when x, y and z each lie between -w and w. Each axis therefore gives two
    // planes, w + x >= 0 and w - x >= 0, built from row 3 and the axis row.
    for (int r = 0; r < 3; ++r)
    {
        m_Planes.push_back(NormalizedPlane(rows[3], rows[r], 1.0f));
        m_Planes.push_back(NormalizedPlane(rows[3], rows[r], -1.0f));
    }
    // The extra planes must stay at the end, since ComputeShadowCasters finds them by counting
    // back from there. They are stored as given, without normalizing.
    for (int i = 0; i < extraCount; ++i)
        m_Planes.push_back(extraPlanes[i]);
    m_ExtraPlaneCount = extraCount > 0 ? extraCount : 0;
    memcpy(m_Position, position, sizeof(m_Position));
}

int Query::ComputeVisibility(std::vector<int>& visibleObjects, OcclusionBuffer& buffer) const
{
    visibleObjects.clear();
    // After a failure the buffer stays without planes, and such a buffer reports every box as
    // visible.
    buffer.m_Planes.clear();
    // A tome without clusters covers every camera position.
    bool covered = m_Tome.GetClusterCount() == 0;
    for (uint32_t i = 0; i < m_Tome.GetClusterCount() && !covered; ++i)
        covered = BoxContains(m_Tome.GetClusterBox(i), m_Position);
    if (!covered)
        return kResultFailure;
    // The buffer holds a copy, so a later SetCamera on this query does not change it.
    buffer.m_Planes = m_Planes;
    for (uint32_t i = 0; i < m_Tome.GetObjectCount(); ++i)
    {
        // The extra planes take part here as well. The stored number is the object's position in
        // the tome, not its userIndex.
        if (BoxInsidePlanes(m_Tome.GetObjectBox(i), m_Planes))
            visibleObjects.push_back(int(i));
    }
    return kResultOK;
}

int Query::ComputeShadowCasters(const OcclusionBuffer& cameraVisibility, const float lightDirection[3],
                                const Box*, int, const Box* boxes, int boxCount, void* area, size_t areaSize,
                                std::vector<int>& staticCasters, std::vector<int>& visibleBoxes) const
{
    staticCasters.clear();
    visibleBoxes.clear();
    if (!area || areaSize < kShadowCasterAreaSize || reinterpret_cast<uintptr_t>(area) % 16 != 0)
        return kResultFailure;
    // The caster planes beyond the frustum's six bound the light's volume.
    const Plane* casterPlanes = m_Planes.data() + (m_Planes.size() - size_t(m_ExtraPlaneCount));
    // The query's own six frustum planes are left out of this test. Without extra planes the first
    // half passes every box, and a camera buffer without planes does the same for the second half.
    const auto casts = [&](const Box& box) {
        return BoxInsidePlanes(box, casterPlanes, size_t(m_ExtraPlaneCount)) &&
               SweptBoxInsidePlanes(box, lightDirection, cameraVisibility.m_Planes);
    };
    for (uint32_t i = 0; i < m_Tome.GetObjectCount(); ++i)
        if (casts(m_Tome.GetObjectBox(i)))
            staticCasters.push_back(int(i));
    for (int i = 0; i < boxCount; ++i)
        if (casts(boxes[i]))
            visibleBoxes.push_back(i);
    return kResultOK;
}
}  // namespace Occlusion
