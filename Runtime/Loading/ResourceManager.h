#pragma once
// The catalogue of the game's Resources folder: asset paths (stored lower case) mapped to stored
// objects, and the objects each asset needs loaded with it. It only names objects; they are read
// through the persistent manager when a reference is resolved. Main thread only.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/PPtr.h"

struct ResourceContainerEntry
{
    std::string first;   // the asset's path, lower case
    PPtr<Object> second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

// Path to object, ordered byte-wise by path; equal paths keep the order they were added in.
// Stored as a map.
class ResourceContainer : public std::vector<ResourceContainerEntry>
{
};
template <>
struct SerializeTraits<ResourceContainer> : SerializeTraitsArray<ResourceContainer>
{
    static const char* GetTypeString() { return "map"; }
};

struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Object);
        TRANSFER(m_Dependencies);
    }
};

class ResourceManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::ResourceManager;
    typedef ResourceContainer::const_iterator iterator;
    typedef std::pair<iterator, iterator> range;

    explicit ResourceManager(MemoryLabel label) : GlobalGameManager(label) {}
    ~ResourceManager() override = default;

    int GetClassID() const override { return kClassID; }
    // A catalogue: the unused-asset scan does not follow its references.
    bool IgnoreInLiveObjectScan() const override { return true; }
    DECLARE_OBJECT_SERIALIZE(ResourceManager)


    // Every entry whose path equals the query folded to lower case, in the order they were added.
    range GetPathRange(const std::string& path) const;
    range GetAllEntries() const { return range(m_Container.begin(), m_Container.end()); }
    // Resolves (loading where needed) everything the object depends on, recursively; each object
    // once per call, so cycles end.
    void PreloadDependencies(int instanceID);

    // The path is folded to lower case.
    void AddResource(const std::string& path, Object* object);
    // The object's dependencies replace any it had.
    void SetDependencies(Object* object, const std::vector<int>& dependencies);

private:
    void PreloadDependencies(int instanceID, std::set<int>& visited);
    // Stored files are not trusted to keep either table sorted.
    void SortTables();

    ResourceContainer m_Container;
    // By the instance ID of m_Object.
    std::vector<ResourceManager_Dependency> m_DependentAssets;
};

ResourceManager& GetResourceManager();
ResourceManager* GetResourceManagerPtr();
