#pragma once
// A fresh object model with the test classes and a persistent manager for each test, over a
// temporary folder that is deleted afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/Testing/LoadingTestClasses.h"
#include "Testing/TempFolder.h"

class LoadingTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Records the class callbacks before the registry's passes run: the test classes by default.
    virtual void RegisterClasses() { RegisterLoadingTestClasses(); }

    std::string PathOf(const std::string& name) const { return m_Folder / name; }
    PersistentManager& Manager() { return *GetPersistentManager(); }

    // A new object of the class under the ID the manager gives (path, path ID).
    template <class T>
    T* Make(const std::string& path, int pathID)
    {
        const int instanceID = Manager().InstanceIdForPathAndPathId(path, pathID);
        return static_cast<T*>(CreateObjectFromClassId(T::kClassID, instanceID, kMemBaseObject, kCreateObjectDefault));
    }
    TestAsset* MakeAsset(const std::string& path, int pathID, int value);

    // Through the writer into a file at the path, or into memory.
    bool WriteToDisk(const std::string& path, const std::vector<Object*>& objects, UInt32 version = 9);
    bool WriteToMemory(const std::string& path, const std::vector<Object*>& objects, dynamic_array<UInt8>& bytes,
                       UInt32 version = 9);
    // Registers the bytes as a memory file under the name; the bytes must outlive the file.
    bool AddMemory(const std::string& name, dynamic_array<UInt8>& bytes);

    // Deletes every object in memory; their stored mappings stay.
    void UnloadAllObjects();
    std::vector<UInt8> ReadBytes(const std::string& path) const;
    void WriteBytes(const std::string& path, const std::vector<UInt8>& bytes) const;

    TempFolder m_Folder{"loading"};

private:
    std::vector<std::vector<UInt8*>> m_BlockTables;
};
