/*
 * Builds a complete object model before each test, takes it down in reverse order afterwards, and
 * lets tests create, store and delete objects in between. Disk and memory writes run the same
 * writer and differ just in the sink.
 */
#include "Runtime/Loading/Testing/LoadingFixture.h"

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Loading/FileCacherWrite.h"
#include "Runtime/Loading/SerializedFileWriter.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/InstanceIdMap.h"

void LoadingTest::SetUp()
{
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    RegisterClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeConversionTables();
    ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
}

void LoadingTest::TearDown()
{
    // The hooks are static and would outlive the test: one left set would run during the next
    // test's loads.
    TestObjectHooks::onLoaded = nullptr;
    TestObjectHooks::onLoadedOnWorkerThread = nullptr;
    // Objects go first, while the manager, the class registry and the event manager still exist.
    UnloadAllObjects();
    DeletePersistentManager();
    CleanupConversionTables();
    ClassRegistry::CleanupAllClasses();
    EventManager::StaticDestroy();
    Object::StaticDestroy();
}

// The fields follow from the value, so a test can tell assets apart after a reload: 7 gives "asset
// 7", scale 3.5, flag true and the values 70 and 71. A multiple of 5 or a negative value leaves
// m_Values empty.
TestAsset* LoadingTest::MakeAsset(const std::string& path, int pathID, int value)
{
    TestAsset* asset = Make<TestAsset>(path, pathID);
    asset->m_Value = value;
    asset->m_Name = "asset " + std::to_string(value);
    asset->m_Scale = value * 0.5f;
    asset->m_Flag = value % 2 == 1;
    for (int i = 0; i < value % 5; ++i)
        asset->m_Values.push_back(value * 10 + i);
    return asset;
}

bool LoadingTest::WriteToDisk(const std::string& path, const std::vector<Object*>& objects, UInt32 version)
{
    FileCacherWrite sink(path, kFileCacheBlockSize);
    return SerializedFileWriter(Manager(), version).WriteFile(path, objects, sink);
}

bool LoadingTest::WriteToMemory(const std::string& path, const std::vector<Object*>& objects,
                                dynamic_array<UInt8>& bytes, UInt32 version)
{
    MemoryCacheWriter sink(bytes);
    return SerializedFileWriter(Manager(), version).WriteFile(path, objects, sink);
}

bool LoadingTest::AddMemory(const std::string& name, dynamic_array<UInt8>& bytes)
{
    std::vector<UInt8*> blocks;
    // One pointer per started block; the second condition gives an empty buffer one entry too. The
    // pointers lead into the caller's array, so it must not be resized while the file is
    // registered.
    for (size_t offset = 0; offset < bytes.size() || blocks.empty(); offset += kMemoryFileBlockSize)
        blocks.push_back(bytes.data() + offset);
    // The table is kept in the fixture because the manager is handed a pointer to it. Adding more
    // tables may move the inner vectors, but their heap buffers stay where they are.
    m_BlockTables.push_back(blocks);
    return Manager().AddMemoryFile(name, m_BlockTables.back().data(), bytes.size(), 0);
}

void LoadingTest::UnloadAllObjects()
{
    std::vector<Object*> live;
    for (const auto& entry : *GetInstanceIdMap())
        live.push_back(entry.second);
    for (Object* object : live)
        DestroyObjectLocked(object);
}

std::vector<UInt8> LoadingTest::ReadBytes(const std::string& path) const
{
    std::string text;
    // A fatal ASSERT needs a void function, so a failed read is recorded and the test goes on with
    // whatever text holds.
    EXPECT_TRUE(ReadWholeFile(text, path));
    return std::vector<UInt8>(text.begin(), text.end());
}

void LoadingTest::WriteBytes(const std::string& path, const std::vector<UInt8>& bytes) const
{
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
}
