/*
 * Keeps the table of layer names and costs, stores it and passes cost changes on. ResetDefaults
 * fills three built-in layers and leaves the rest to the user, and Transfer writes each layer
 * under a fixed field name made once by LayerFieldNames. SetLayerCost changes the table first and
 * then the running crowd through the navigation manager, while CopyNavMeshLayerCosts gives out the
 * whole table at once.
 */
#include "Runtime/Navigation/Components/NavMeshLayers.h"

#include <cstdio>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// The stored field names, alive for the whole run as the type trees keep them.
struct LayerFieldNames
{
    char names[NavMeshLayers::kLayerCount][24];
    LayerFieldNames()
    {
        for (int layer = 0; layer < NavMeshLayers::kLayerCount; ++layer)
        {
            // User layers count from 0 again: layer 3 is stored as "User Layer 0" and layer 31 as
            // "User Layer 28". The text is the stored field name, so a new format would no longer
            // match data saved under the old one.
            if (layer < 3)
                std::snprintf(names[layer], sizeof(names[layer]), "Built-in Layer %d", layer);
            else
                std::snprintf(names[layer], sizeof(names[layer]), "User Layer %d", layer - 3);
        }
    }
};

const char* LayerFieldName(int layer)
{
    static const LayerFieldNames s_Names;
    return s_Names.names[layer];
}
}  // namespace

template <class TransferFunction>
void NavMeshLayerData::Transfer(TransferFunction& transfer)
{
    // The flags depend on this layer's own editType: with 2 the name is marked not editable and
    // the cost is left free.
    transfer.Transfer(name, "name", (editType & 1) ? kNoMetaFlags : kMetaFlagNotEditable);
    transfer.Transfer(cost, "cost", (editType & 2) ? kNoMetaFlags : kMetaFlagNotEditable);
    transfer.Transfer(editType, "editType", kMetaFlagNotEditable | kMetaFlagHidden);
}

NavMeshLayers::NavMeshLayers(MemoryLabel label) : Super(label) {}

void NavMeshLayers::ResetDefaults()
{
    Super::ResetDefaults();
    struct Default
    {
        const char* name;
        float cost;
        int editType;
    };
    // By their editType, the first and third let only the cost be edited and the second neither
    // name nor cost; user layers get 3, which allows both.
    static const Default kBuiltIn[3] = {{"Default", 1.0f, 2}, {"Not Walkable", 1.0f, 0}, {"Jump", 2.0f, 2}};
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        NavMeshLayerData& data = m_Layers[layer];
        if (layer < 3)
        {
            data.name = kBuiltIn[layer].name;
            data.cost = kBuiltIn[layer].cost;
            data.editType = kBuiltIn[layer].editType;
        }
        else
        {
            data.cost = 1.0f;
            data.editType = 3;
        }
    }
}

template <class TransferFunction>
void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    for (int layer = 0; layer < kLayerCount; ++layer)
        transfer.Transfer(m_Layers[layer], LayerFieldName(layer));
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

void NavMeshLayers::SetLayerCost(unsigned layer, float cost)
{
    // The unsigned type lets one test catch negative values too: -1 arrives as 4294967295.
    if (layer >= static_cast<unsigned>(kLayerCount))
    {
        ErrorString("Index out of bounds");
        return;
    }
    m_Layers[layer].cost = cost;
    // The table keeps the cost even when there is no manager to tell.
    if (NavMeshManager* manager = GetNavMeshManager())
        manager->SetLayerCost(static_cast<int>(layer), cost);
}

float NavMeshLayers::GetLayerCost(unsigned layer) const
{
    if (layer >= static_cast<unsigned>(kLayerCount))
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Layers[layer].cost;
}

int NavMeshLayers::GetNavMeshLayerFromName(const std::string& name) const
{
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (m_Layers[layer].name == name)
            return layer;
    return -1;
}

NavMeshLayers* GetNavMeshLayersIfExists()
{
    // The cast is unchecked, so this slot must hold nothing but a NavMeshLayers.
    return static_cast<NavMeshLayers*>(GetGameManagerIfExists(kNavMeshLayersSlot));
}

void CopyNavMeshLayerCosts(float* costs)
{
    const NavMeshLayers* layers = GetNavMeshLayersIfExists();
    for (int layer = 0; layer < NavMeshLayers::kLayerCount; ++layer)
        costs[layer] = layers ? layers->GetLayer(layer).cost : 1.0f;
}
