#pragma once
// The occlusion culling kit: baked visibility data (a tome), queries over it and their results.
// Visibility is a frustum test of the boxes the tome stores; see README.md for the format.
// Objects of the kit belong to the thread that made them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Occlusion
{
constexpr uint32_t kTomeVersion = 2;
constexpr uint32_t kDeprecatedTomeVersion = 1;
// What ComputeVisibility answers when the data cannot tell what the camera sees.
constexpr int kResultOK = 0;
constexpr int kResultFailure = 5;

struct Box
{
    float min[3];
    float max[3];
};

struct UserBox
{
    uint32_t userIndex;
    Box box;
};

struct Plane
{
    float normal[3];
    float distance;
};

struct Sphere
{
    float center[3];
    float radius;
};

// The shadow-caster query builds its culler in a temporary area of the caller's, at least this many
// bytes and aligned to 16.
constexpr size_t kShadowCasterAreaSize = 40960;

class Tome
{
public:
    uint32_t GetObjectCount() const { return uint32_t(m_Objects.size()); }
    uint32_t GetClusterCount() const { return uint32_t(m_Clusters.size()); }
    uint32_t GetPortalCount() const { return uint32_t(m_Portals.size()); }
    uint32_t GetObjectUserIndex(uint32_t object) const { return m_Objects[object].userIndex; }
    uint32_t GetPortalUserIndex(uint32_t portal) const { return m_Portals[portal].userIndex; }
    const Box& GetObjectBox(uint32_t object) const { return m_Objects[object].box; }
    const Box& GetClusterBox(uint32_t cluster) const { return m_Clusters[cluster]; }
    // Bytes of the open/closed bits of the portals.
    size_t GetPortalStateSize() const { return (m_Portals.size() + 7) / 8; }
    // The bytes the tome was loaded from, as they are stored again.
    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }

private:
    friend Tome* LoadTome(const uint8_t*, size_t, bool&, std::string&);
    std::vector<UserBox> m_Objects;
    std::vector<Box> m_Clusters;
    std::vector<UserBox> m_Portals;
    std::vector<uint8_t> m_Bytes;
};

// Null for damaged data, with the reason in error; null with deprecated set for data of the old
// version, which is not loaded.
Tome* LoadTome(const uint8_t* bytes, size_t size, bool& deprecated, std::string& error);
void ReleaseTome(Tome* tome);
size_t GetTomeSize(const Tome& tome);
// The stored form of a tome with these contents (for content tools and tests).
std::vector<uint8_t> WriteTome(const std::vector<UserBox>& objects, const std::vector<Box>& clusters,
                               const std::vector<UserBox>& portals, uint32_t version = kTomeVersion);

// The planes a query found visible boxes with; any other box is tested against them.
class OcclusionBuffer
{
public:
    bool IsAABBVisible(const Box& box) const;
    // The light query: the indices (ascending) of the spheres whose boxes the buffer shows.
    void ComputeVisibleLights(const Sphere* spheres, int count, std::vector<int>& visible) const;

private:
    friend class Query;
    std::vector<Plane> m_Planes;
};

class Query
{
public:
    explicit Query(const Tome& tome) : m_Tome(tome) {}

    // worldToClip is column-major; its six frustum planes come first, the extra planes after them.
    void SetCamera(const float worldToClip[16], const float position[3], const Plane* extraPlanes, int extraCount);
    // At least the tome's portal-state size in bytes; kept for the portals, which hide nothing.
    void SetPortalStates(const uint8_t* states) { m_PortalStates = states; }
    // Fills the visible object indices (ascending) and the buffer; kResultFailure when the camera
    // stands outside every cluster.
    int ComputeVisibility(std::vector<int>& visibleObjects, OcclusionBuffer& buffer) const;
    // A directional light's casters, the query set up with the caster planes: the tome's objects
    // and the boxes given (indices ascending) inside the extra planes whose shadow, swept along the
    // light's direction of travel, can reach what the camera's buffer shows. The receivers bound
    // nothing further (there is no occlusion solve). kResultFailure, with nothing found, for an
    // area smaller than kShadowCasterAreaSize or not aligned to 16.
    int ComputeShadowCasters(const OcclusionBuffer& cameraVisibility, const float lightDirection[3],
                             const Box* receivers, int receiverCount, const Box* boxes, int boxCount, void* area,
                             size_t areaSize, std::vector<int>& staticCasters, std::vector<int>& visibleBoxes) const;

private:
    const Tome& m_Tome;
    std::vector<Plane> m_Planes;
    int m_ExtraPlaneCount = 0;
    float m_Position[3] = {};
    const uint8_t* m_PortalStates = nullptr;
};
}  // namespace Occlusion
