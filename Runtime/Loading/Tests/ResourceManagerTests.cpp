/*
 * Checks the resource catalogue: its order and lookups by path, the loading of dependencies and
 * its stored form. Most tests start from WriteCatalogue, which writes four assets and a catalogue
 * to disk, unloads everything and loads the catalogue alone, so that what they see has been
 * through the file. After that the assets are known only by the instance IDs saved in m_IDs, and a
 * test tells whether one was loaded by asking Object::IDToPointer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/Testing/LoadingFixture.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameManagerTable.h"

namespace
{
class ResourceManagerTest : public LoadingTest
{
protected:
    // Adds the catalogue's class to those of the base fixture, so that it can be made again when
    // it is read from the file.
    void RegisterClasses() override
    {
        LoadingTest::RegisterClasses();
        ClassRegistry::RegisterClassCallbacks(ResourceManager::kClassID, ClassRegistrationOf<ResourceManager>(),
                                              nullptr, nullptr, nullptr);
    }

    // "Sounds/Beat" twice (A, then B), "textures/sky" (C) and "textures/skybox" (D) in
    // "resources.assets"; A needs B and C, B needs A.
    ResourceManager* WriteCatalogue()
    {
        const std::string path = PathOf("resources.assets");
        TestAsset* a = MakeAsset(path, 1, 1);
        TestAsset* b = MakeAsset(path, 2, 2);
        TestAsset* c = MakeAsset(path, 3, 3);
        TestAsset* d = MakeAsset(path, 4, 4);
        ResourceManager* catalogue = Make<ResourceManager>(path, 5);
        // Added out of path order and with mixed case, so that the sorting and the folding to
        // lower case show in the result.
        catalogue->AddResource("textures/sky", c);
        catalogue->AddResource("Sounds/Beat", a);
        catalogue->AddResource("textures/skybox", d);
        catalogue->AddResource("sounds/beat", b);
        catalogue->SetDependencies(a, {b->GetInstanceID(), c->GetInstanceID()});
        catalogue->SetDependencies(b, {a->GetInstanceID()});
        // The IDs are taken before the unload, which ends the objects behind a, b, c, d and
        // catalogue.
        m_IDs = {a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID(), d->GetInstanceID()};
        m_CatalogueID = catalogue->GetInstanceID();
        EXPECT_TRUE(WriteToDisk(path, {a, b, c, d, catalogue}));
        UnloadAllObjects();
        return static_cast<ResourceManager*>(Manager().LoadObjectNow(m_CatalogueID));
    }

    // Reads paths and instance IDs without following the references, so listing the entries loads
    // no asset.
    static std::vector<std::pair<std::string, int>> Entries(ResourceManager::range range)
    {
        std::vector<std::pair<std::string, int>> entries;
        for (ResourceManager::iterator i = range.first; i != range.second; ++i)
            entries.emplace_back(i->first, i->second.GetInstanceID());
        return entries;
    }

    // In the order A, B, C, D; filled by WriteCatalogue.
    std::vector<int> m_IDs;
    int m_CatalogueID = 0;
};
}  // namespace

TEST_F(ResourceManagerTest, TheCatalogueReadsBackFromAWrittenFileInPathOrder)
{
    ResourceManager* catalogue = WriteCatalogue();
    ASSERT_NE(nullptr, catalogue);
    EXPECT_EQ(ResourceManager::kClassID, catalogue->GetClassID());
    // The two entries for "sounds/beat" keep the order they were added in, A before B, although
    // they were spelled differently.
    const std::vector<std::pair<std::string, int>> expected = {
        {"sounds/beat", m_IDs[0]}, {"sounds/beat", m_IDs[1]}, {"textures/sky", m_IDs[2]}, {"textures/skybox", m_IDs[3]}};
    EXPECT_EQ(expected, Entries(catalogue->GetAllEntries()));
    // Only the catalogue was read: its entries name the assets without loading them.
    EXPECT_EQ(nullptr, Object::IDToPointer(m_IDs[0]));
    EXPECT_TRUE(catalogue->IgnoreInLiveObjectScan());
}

TEST_F(ResourceManagerTest, PathLookupsFoldCaseAndMatchWholePathsOnly)
{
    ResourceManager* catalogue = WriteCatalogue();
    ASSERT_NE(nullptr, catalogue);
    struct Case
    {
        const char* query;
        std::vector<int> found;  // indices into m_IDs
    };
    // "textures" begins two stored paths and "sounds/bea" lacks one letter; both must find
    // nothing.
    const Case cases[] = {
        {"SOUNDS/BEAT", {0, 1}}, {"sounds/beat", {0, 1}}, {"textures/sky", {2}},
        {"textures", {}},        {"sounds/bea", {}},      {"", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.query);
        std::vector<int> found;
        for (const auto& entry : Entries(catalogue->GetPathRange(c.query)))
            found.push_back(entry.second);
        std::vector<int> expected;
        for (int index : c.found)
            expected.push_back(m_IDs[index]);
        EXPECT_EQ(expected, found);
    }
}

TEST_F(ResourceManagerTest, DependenciesLoadRecursivelyAndCyclesEnd)
{
    ResourceManager* catalogue = WriteCatalogue();
    ASSERT_NE(nullptr, catalogue);
    // Goes from A to B and C, and from B back to A, where the walk has to stop instead of starting
    // again.
    catalogue->PreloadDependencies(m_IDs[0]);
    // A itself is the caller's to load; B, C (and A again through B) are its dependencies.
    EXPECT_NE(nullptr, Object::IDToPointer(m_IDs[0]));
    EXPECT_NE(nullptr, Object::IDToPointer(m_IDs[1]));
    EXPECT_NE(nullptr, Object::IDToPointer(m_IDs[2]));
    // No record names D, so it stays unloaded.
    EXPECT_EQ(nullptr, Object::IDToPointer(m_IDs[3]));
    // An object without a record needs nothing.
    catalogue->PreloadDependencies(m_IDs[3]);
    EXPECT_EQ(nullptr, Object::IDToPointer(m_IDs[3]));
}

TEST_F(ResourceManagerTest, TheStoredFormIsAMapOfPathsAndAVectorOfDependencyRecords)
{
    ResourceManager catalogue(kMemBaseObject);
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &catalogue, sizeof(ResourceManager));
    catalogue.BuildTypeTree(transfer);
    struct Node
    {
        const char* path;
        const char* type;
    };
    const Node nodes[] = {
        {"m_Container", "map"},
        {"m_Container.Array.data", "pair"},
        {"m_Container.Array.data.first", "string"},
        {"m_Container.Array.data.second", "PPtr<Object>"},
        {"m_DependentAssets", "vector"},
        {"m_DependentAssets.Array.data", "ResourceManager_Dependency"},
        {"m_DependentAssets.Array.data.m_Object", "PPtr<Object>"},
        {"m_DependentAssets.Array.data.m_Dependencies", "vector"},
        {"m_DependentAssets.Array.data.m_Dependencies.Array.data", "PPtr<Object>"},
    };
    EXPECT_EQ("ResourceManager", tree.m_Type);
    for (const Node& node : nodes)
    {
        SCOPED_TRACE(node.path);
        const TypeTree* found = FindTypeTreeNodeByPath(tree, node.path);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(node.type, found->m_Type);
    }

    // In memory a reference is the instance ID and 0.
    catalogue.AddResource("Ab", nullptr);
    // The key is a null reference and the instance ID 42 belongs to no object: writing stores the
    // numbers and needs no live asset.
    catalogue.SetDependencies(nullptr, {42});
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(catalogue, bytes, 0);
    // One map entry: length 2, then "ab" as 0x6261 in little-endian order, padded to four bytes,
    // and a null reference as 0, 0. Then one record: its null object as 0, 0, one dependency, and
    // that dependency as 42, 0.
    const SInt32 expected[] = {1, 2, 0x6261, 0, 0, 1, 0, 0, 1, 42, 0};
    // Fatal on a mismatch, so the comparison below cannot read past the end of the bytes.
    ASSERT_EQ(sizeof(expected), bytes.size());
    EXPECT_EQ(0, std::memcmp(expected, bytes.data(), sizeof(expected)));
}
