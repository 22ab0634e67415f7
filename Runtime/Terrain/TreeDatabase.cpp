#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Terrain/TerrainData.h"

template <class TransferFunction>
void TreeInstance::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", kMetaFlagVectorValueType);
    TRANSFER(widthScale);
    TRANSFER(heightScale);
    TRANSFER(color);
    TRANSFER(lightmapColor);
    TRANSFER(index);
}

template <class TransferFunction>
void TreePrototype::Transfer(TransferFunction& transfer)
{
    TRANSFER(prefab);
    TRANSFER(bendFactor);
}

INSTANTIATE_TERRAIN_TRANSFER(TreeInstance)
INSTANTIATE_TERRAIN_TRANSFER(TreePrototype)

void TreeDatabase::RefreshPrototypes()
{
    m_TerrainData->UpdateUsers(kRebuildAll);
}

bool TreeDatabase::CheckConsistency(const char*& badField)
{
    badField = nullptr;
    for (const TreeInstance& instance : m_Instances)
        if (instance.index < 0 || static_cast<size_t>(instance.index) >= m_TreePrototypes.size())
        {
            badField = "m_TreeInstances";
            m_Instances.clear();
            m_TreePrototypes.clear();
            return false;
        }
    return true;
}
