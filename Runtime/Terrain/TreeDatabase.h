#pragma once
// The terrain's trees: the prototypes (prefab and bend factor) and the placed instances. Its lists
// are stored inside the detail block of the terrain data; the prototypes' run-time data and the
// tree operations come with the tree renderer. Main thread only.

#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/TerrainTransfer.h"

class TerrainData;
namespace Orvun
{
class GameObject;
}

struct TreeInstance
{
    Vector3f position;  // terrain-normalised
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    StoredColor32 color;
    StoredColor32 lightmapColor;
    int index = 0;  // into the prototypes
    float temporaryDistance = 0.0f;  // scripts' scratch value, not stored

    DECLARE_SERIALIZE(TreeInstance)
};
// Scripts' tree instances have this layout and are copied as blocks.
static_assert(sizeof(TreeInstance) == 36, "the managed TreeInstance is 36 bytes");

struct TreePrototype
{
    PPtr<Orvun::GameObject> prefab;
    float bendFactor = 1.0f;

    DECLARE_SERIALIZE(TreePrototype)
};

class TreeDatabase
{
public:
    explicit TreeDatabase(TerrainData* owner) : m_TerrainData(owner) {}

    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }

    // The prototypes changed as a whole: the users rebuild everything.
    void RefreshPrototypes();
    // After a read: true when every instance names a prototype; otherwise both lists are emptied.
    bool CheckConsistency(const char*& badField);

private:
    TerrainData* m_TerrainData;
    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototype> m_TreePrototypes;
};
