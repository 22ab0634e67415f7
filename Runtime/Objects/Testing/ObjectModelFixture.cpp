/*
 * Implements an in-memory persistent manager and script bridge, and the set-up and tear-down that
 * install them around each test. Lookups walk the lists of files; a read creates an object of the
 * listed class under the listed ID and fills in no fields. Set-up starts the object model's
 * statics before it installs the two fakes. Tear-down deletes the live objects while both fakes
 * can still answer, then undoes the set-up in reverse order.
 */
#include "Runtime/Objects/Testing/ObjectModelFixture.h"

#include <algorithm>

#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/InternedNames.h"

const ObjectInFile* FakePersistentManager::FindInFiles(int instanceID) const
{
    for (const auto& file : m_Files)
    {
        for (const ObjectInFile& object : file.second)
        {
            if (object.instanceID == instanceID)
                return &object;
        }
    }
    return nullptr;
}

Object* FakePersistentManager::ReadObject(int instanceID)
{
    int classID = 0;
    {
        // The lock covers the count and the lookup and ends before the object is created.
        // std::mutex is not recursive, so creation that called back into this manager under the
        // lock would deadlock. The class ID is copied out because the found entry belongs to the
        // guarded map.
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Counted before the lookup, so a read of an unknown ID counts too.
        ++m_ReadCount;
        const ObjectInFile* found = FindInFiles(instanceID);
        if (!found)
            return nullptr;
        classID = found->classID;
    }
    Object* object = CreateObjectFromClassId(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object)
        object->SetIsPersistent(true);
    return object;
}

Object* FakePersistentManager::LoadObjectThreaded(int instanceID)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The request is counted and nothing is delivered, whatever the ID.
    ++m_ThreadedLoadCount;
    (void)instanceID;
    return nullptr;
}

bool FakePersistentManager::IsObjectAvailable(int instanceID)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return FindInFiles(instanceID) != nullptr;
}

void FakePersistentManager::MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Unpersisted.emplace_back(instanceID, mode);
    // The file lists stay as they are, so IsObjectAvailable still answers true for a listed ID
    // afterwards.
    if (Object* object = Object::IDToPointer(instanceID))
        object->SetIsPersistent(false);
}

void FakePersistentManager::RaiseInstanceIDFloor()
{
    // Raises the counter but never lowers it: 1 becomes 10000, while 12000 would stay.
    m_PositiveCounter = std::max(m_PositiveCounter, 10000);
    Object::SkipLowRuntimeInstanceIDs();
}

SerializedObjectIdentifier FakePersistentManager::InstanceIdToLocalIdentifier(int instanceID)
{
    SerializedObjectIdentifier identifier;
    // This call takes m_Mutex itself, so the caller must not hold it.
    if (IsObjectAvailable(instanceID))
        identifier.pathID = instanceID;
    return identifier;
}

int FakePersistentManager::LocalIdentifierToInstanceId(const SerializedObjectIdentifier& identifier)
{
    // The inverse of InstanceIdToLocalIdentifier for file 0; an identifier in another file gives
    // 0.
    return identifier.fileID == 0 ? identifier.pathID : 0;
}

void FakePersistentManager::ListObjectsInFile(const char* path, std::vector<ObjectInFile>& objects)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Entries are appended to what the caller passed in; an unknown path adds nothing.
    auto found = m_Files.find(path);
    if (found != m_Files.end())
        objects.insert(objects.end(), found->second.begin(), found->second.end());
}

int FakePersistentManager::ReadCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ReadCount;
}

int FakePersistentManager::ThreadedLoadCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ThreadedLoadCount;
}

std::vector<std::pair<int, UnpersistMode>> FakePersistentManager::Unpersisted() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Unpersisted;
}

uint32_t FakeScriptingBridge::CreatePinnedGCHandle(MonoObject*)
{
    // Numbering starts at 1 and freed numbers are not handed out again, so a second free cannot
    // hit a newer handle.
    uint32_t handle = m_NextHandle++;
    m_LiveHandles.insert(handle);
    return handle;
}

void FakeScriptingBridge::FreeGCHandle(uint32_t handle)
{
    EXPECT_EQ(1u, m_LiveHandles.erase(handle)) << "handle " << handle << " freed twice or never made";
}

void ObjectModelTest::SetUp()
{
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    InternedNames::StaticInitialize();
    SetPersistentManagerInterface(&m_PersistentManager);
    SetScriptingBridge(&m_ScriptingBridge);
}

void ObjectModelTest::TearDown()
{
    // Looked up again before each deletion: an object may delete objects it owns.
    std::vector<int> live;
    // The IDs are copied first, because deleting objects changes the map and would upset an
    // iteration over it.
    for (const auto& entry : *GetInstanceIdMap())
        live.push_back(entry.first);
    for (int instanceID : live)
        DeleteObject(GetInstanceIdMap()->Find(instanceID));
    // Empties the slots so that no pointer to a deleted manager reaches the next test.
    for (int slot = 0; slot < kManagerCount; ++slot)
        SetGameManager(slot, nullptr);

    ClassRegistry::CleanupAllClasses();
    DestroyAnimationBindingCache();
    SetScriptingBridge(nullptr);
    SetPersistentManagerInterface(nullptr);
    InternedNames::StaticDestroy();
    EventManager::StaticDestroy();
    Object::StaticDestroy();
}

void ObjectModelTest::RegisterCoreClassTable()
{
    // Rows come before passes. SceneTest adds its own classes ahead of this call so that the
    // passes find them as well.
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
}
