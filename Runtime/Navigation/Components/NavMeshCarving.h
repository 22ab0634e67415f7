#pragma once
// The obstacle carver of the navigation manager: one entry per carving obstacle with the box it
// cut last, and the boxes whose tiles must be restored. Each update re-carves the entries whose
// obstacles moved past their threshold or turned, restoring every touched tile from the baked set
// first, so carving never accumulates error. Main thread only.

#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"

class NavMesh;

struct CarveBounds
{
    Vector3f min;
    Vector3f max;

    // Boxes that only touch do not overlap.
    bool Overlaps(const CarveBounds& other) const;
};

struct CarveEntry
{
    CarveShape shape;
    CarveBounds bounds;
    NavMeshObstacle* obstacle;
};

class NavMeshCarving
{
public:
    // Its index; the entry's bounds stay empty until its first carve.
    int AddObstacle(NavMeshObstacle& obstacle);
    // The bounds it cut are restored on the next update; the last entry takes its place.
    void RemoveObstacle(int& index);
    // True when tiles were rebuilt.
    bool Update();
    // A mesh built afresh from its baked set has no cut tiles to restore.
    void ClearDirtyRegions() { m_DirtyRegions.clear(); }

    const std::vector<CarveEntry>& GetEntries() const { return m_Entries; }
    const std::vector<CarveBounds>& GetDirtyRegions() const { return m_DirtyRegions; }

private:
    bool CarveTiles(NavMesh& navMesh);

    std::vector<CarveEntry> m_Entries;
    std::vector<CarveBounds> m_DirtyRegions;
};
