/*
 * Keeps two sorted vectors, one from path to object and one from object to the objects it needs,
 * and answers queries by binary search. Reading sorts both, and the methods that add records
 * insert them in place, so the order the searches rely on holds. Preloading walks the second table
 * depth first and resolves each reference it meets.
 */
#include "Runtime/Loading/ResourceManager.h"

#include <algorithm>

#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
bool ByPath(const ResourceContainerEntry& a, const ResourceContainerEntry& b)
{
    return a.first < b.first;
}

bool ByObject(const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
{
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}

// The searches compare whole entries, so a query is wrapped in one with just its path set.
ResourceContainerEntry PathKey(const std::string& path)
{
    ResourceContainerEntry key;
    key.first = path;
    return key;
}

ResourceManager_Dependency ObjectKey(int instanceID)
{
    ResourceManager_Dependency key;
    key.m_Object.SetInstanceID(instanceID);
    return key;
}
}  // namespace

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Container);
    TRANSFER(m_DependentAssets);
    if (transfer.IsReading())
        SortTables();
}

IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

void ResourceManager::SortTables()
{
    // Stable, so entries with equal paths keep their stored order.
    std::stable_sort(m_Container.begin(), m_Container.end(), ByPath);
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), ByObject);
}

ResourceManager::range ResourceManager::GetPathRange(const std::string& path) const
{
    // An unknown path gives an empty range. The iterators point into the vector, so a later
    // AddResource can invalidate them.
    return std::equal_range(m_Container.begin(), m_Container.end(), PathKey(ToLower(path)), ByPath);
}

void ResourceManager::AddResource(const std::string& path, Object* object)
{
    ResourceContainerEntry entry = PathKey(ToLower(path));
    entry.second = PPtr<Object>(object);
    // The upper bound puts the entry after those with the same path, which keeps the order of
    // adding.
    m_Container.insert(std::upper_bound(m_Container.begin(), m_Container.end(), entry, ByPath), entry);
}

void ResourceManager::SetDependencies(Object* object, const std::vector<int>& dependencies)
{
    // A null object files its record under ID 0.
    ResourceManager_Dependency record = ObjectKey(object ? object->GetInstanceID() : 0);
    for (int instanceID : dependencies)
        record.m_Dependencies.push_back(PPtr<Object>(instanceID));
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), record, ByObject);
    // The lower bound is not less than the record; if the record is not less either, the IDs are
    // equal and the old list is replaced.
    if (found != m_DependentAssets.end() && !ByObject(record, *found))
        *found = record;
    else
        m_DependentAssets.insert(found, record);
}

void ResourceManager::PreloadDependencies(int instanceID)
{
    std::set<int> visited;
    PreloadDependencies(instanceID, visited);
}

void ResourceManager::PreloadDependencies(int instanceID, std::set<int>& visited)
{
    if (visited.count(instanceID))
        return;
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), ObjectKey(instanceID), ByObject);
    // An object without a record ends the walk here.
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return;
    // Marked before its dependencies are walked: if A needs B and B needs A, the second visit to A
    // returns at once.
    visited.insert(instanceID);
    // Resolving loads objects and runs their OnLoaded; the walk goes over a copy so that nothing
    // they do can invalidate it.
    const std::vector<PPtr<Object>> dependencies = found->m_Dependencies;
    for (const PPtr<Object>& dependency : dependencies)
    {
        // The object the walk starts from is not resolved itself, unless a dependency leads back
        // to it.
        dependency.Resolve();
        PreloadDependencies(dependency.GetInstanceID(), visited);
    }
}

ResourceManager& GetResourceManager()
{
    return *static_cast<ResourceManager*>(GetGameManager(kResourceManagerSlot));
}

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetGameManagerIfExists(kResourceManagerSlot));
}
