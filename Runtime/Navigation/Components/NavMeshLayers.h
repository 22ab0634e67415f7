#pragma once
// The global manager that names the 32 navigation layers (the polygons' areas that have a cost)
// and gives each its traversal cost. Agents copy the costs into their filters when they join the
// crowd and path searches through the NavMesh asset use them; a cost changed at run time reaches
// the agents in the crowd at once. Main thread only.

#include <string>

#include "Runtime/Core/Serialize/SerializeTraits.h"

#include "Runtime/Objects/GlobalGameManager.h"

struct NavMeshLayerData
{
    DECLARE_SERIALIZE(NavMeshLayerData)
    std::string name;
    float cost = 1.0f;
    // Bit 0: the name may be edited; bit 1: the cost may be edited.
    int editType = 0;
};

class NavMeshLayers : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::NavMeshLayers;
    static constexpr int kLayerCount = 32;
    static constexpr int kNotWalkable = 1;

    explicit NavMeshLayers(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(NavMeshLayers)

    // Layers 0..31; another logs "Index out of bounds" and changes nothing (the getter answers 0).
    void SetLayerCost(unsigned layer, float cost);
    float GetLayerCost(unsigned layer) const;
    // The first layer with exactly this name, -1 when none.
    int GetNavMeshLayerFromName(const std::string& name) const;
    const NavMeshLayerData& GetLayer(int layer) const { return m_Layers[layer]; }

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

// The manager of slot 15; null before the managers are loaded.
NavMeshLayers* GetNavMeshLayersIfExists();
// Into costs[32]: the layers' costs, or 1 for each without the manager.
void CopyNavMeshLayerCosts(float* costs);
