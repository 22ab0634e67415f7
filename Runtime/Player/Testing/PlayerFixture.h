#pragma once
// A fresh object model with the settings managers registered through the core class list and
// their class initialisation run, a persistent manager over a temporary folder, player preferences
// in memory and a real-time clock the test moves by hand. Settings hooks are emptied afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Core/Testing/TestPreferenceStore.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Testing/TempFolder.h"

class PlayerTest : public testing::Test
{
public:
    // The clock GetElapsedRealtime reads, in seconds.
    static double s_Realtime;

protected:
    void SetUp() override;
    void TearDown() override;

    // A manager of the class as a loaded file would start it: made by the class's factory.
    template <class T>
    T* Create()
    {
        return static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemManager, kCreateObjectDefault));
    }
    // A new object of the class under the instance ID the persistent manager gives (path, path ID).
    template <class T>
    T* MakeInFile(const std::string& path, int pathID)
    {
        const int instanceID = GetPersistentManager()->InstanceIdForPathAndPathId(path, pathID);
        return static_cast<T*>(CreateObjectFromClassId(T::kClassID, instanceID, kMemManager, kCreateObjectDefault));
    }
    // A manager made from code (defaults, then OnLoaded) and set into its slot.
    template <class T>
    T& Install(int slot)
    {
        T* manager = static_cast<T*>(CreateGameManagerFromCode(T::kClassID));
        SetGameManager(slot, manager);
        return *manager;
    }

    std::string PathOf(const std::string& name) const { return m_Folder / name; }
    // The project renders in linear space: installed player settings ask for it and the device
    // reads and writes sRGB. Undone with the settings hooks at the end of the test.
    void UseLinearColorSpace();
    // Through the serialized-file writer into a file at the path.
    bool WriteToDisk(const std::string& path, const std::vector<Object*>& objects);
    // Deletes every object in memory; the persistent manager keeps their file mappings.
    void UnloadAllObjects();

    TestPreferenceStore m_Preferences;
    // A temporary folder, deleted after the test.
    TempFolder m_Folder{"player"};
};

// The tree's nodes in walk order, one line each: indent, "name: type", then " size=N", and
// " flags=0xN" and " version=N" where they are not the defaults.
std::vector<std::string> DescribeTypeTree(const TypeTree& tree);
// The same for the node at the dotted path (empty: the root) and its direct children only.
std::vector<std::string> DescribeTypeTreeNode(const TypeTree& tree, const std::string& path);
// Through the object's own type-tree slot, as the dump tool and the object copy build it.
TypeTree BuildTypeTreeOf(Object& object);

// Writes the object's stored form and reads it into the other object of the same class; false
// when the bytes did not hold what the read walk expected.
template <class T>
bool CopyThroughStoredForm(T& source, T& destination)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(source, bytes, 0);
    return ReadObjectFromMemory(destination, bytes, 0);
}
