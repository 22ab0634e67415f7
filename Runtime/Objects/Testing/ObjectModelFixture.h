#pragma once
// A fresh object model for each test: instance-ID map, class registry, event pool and interned
// names, with a persistent manager and a script runtime that stand in for the real ones.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/IScriptingBridge.h"
#include "Runtime/Objects/Object.h"

// The managed wrapper as the fake runtime sees it: the cached native pointer only.
struct _MonoObject
{
    Object* cachedPtr = nullptr;
};

// Loaded files as lists of (class ID, instance ID); objects are made from their class when read.
class FakePersistentManager : public IPersistentManager
{
public:
    void AddFile(const std::string& path, const std::vector<ObjectInFile>& objects) { m_Files[path] = objects; }

    Object* ReadObject(int instanceID) override;
    Object* LoadObjectThreaded(int instanceID) override;
    bool IsObjectAvailable(int instanceID) override;
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override;
    void RaiseInstanceIDFloor() override;
    SerializedObjectIdentifier InstanceIdToLocalIdentifier(int instanceID) override;
    int LocalIdentifierToInstanceId(const SerializedObjectIdentifier& identifier) override;
    void ListObjectsInFile(const char* path, std::vector<ObjectInFile>& objects) override;

    int ReadCount() const;
    int ThreadedLoadCount() const;
    std::vector<std::pair<int, UnpersistMode>> Unpersisted() const;
    int GetPositiveCounter() const { return m_PositiveCounter; }

private:
    const ObjectInFile* FindInFiles(int instanceID) const;

    mutable std::mutex m_Mutex;
    std::map<std::string, std::vector<ObjectInFile>> m_Files;
    int m_ReadCount = 0;
    int m_ThreadedLoadCount = 0;
    std::vector<std::pair<int, UnpersistMode>> m_Unpersisted;
    int m_PositiveCounter = 1;
};

class FakeScriptingBridge : public IScriptingBridge
{
public:
    uint32_t CreatePinnedGCHandle(MonoObject* wrapper) override;
    void FreeGCHandle(uint32_t handle) override;
    void SetManagedCachedPtr(MonoObject* wrapper, Object* native) override { wrapper->cachedPtr = native; }

    bool IsHandleLive(uint32_t handle) const { return m_LiveHandles.count(handle) != 0; }
    size_t LiveHandleCount() const { return m_LiveHandles.size(); }

private:
    uint32_t m_NextHandle = 1;
    std::set<uint32_t> m_LiveHandles;
};

class ObjectModelTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The core class list with the registry's passes run.
    void RegisterCoreClassTable();

    FakePersistentManager m_PersistentManager;
    FakeScriptingBridge m_ScriptingBridge;
};
