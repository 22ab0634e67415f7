/*
 * Turns live objects into archive bytes without touching the disk. Objects are created under the
 * IDs of one stored file, serialized into a memory sink, destroyed, and the resulting bytes
 * wrapped as an archive holding that single file. An empty vector carries a failure of either step
 * up to the caller. The object model has to be started first, since creating and writing objects
 * both go through the global persistent manager.
 */
#include "Runtime/Loading/Testing/BundleArchive.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/SerializedFileWriter.h"
#include "Runtime/Loading/Testing/LoadingTestClasses.h"
#include "Runtime/Loading/WebArchiveWriter.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/InstanceIdMap.h"

namespace BundleArchive
{
void StartObjectModel()
{
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    // Registration has to come before InitializeAllClasses, which runs the registry's passes over
    // the recorded classes; one added later would miss them.
    RegisterLoadingTestClasses();
    RegisterListedClasses<NamedObject, AssetBundle, PreloadData>();
    ClassRegistry::InitializeAllClasses();
    InitializeConversionTables();
    ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
}

void DestroyAllObjects()
{
    // The pointers are copied out so that the walk over the instance map has ended before the
    // first object is destroyed.
    std::vector<Object*> live;
    for (const auto& entry : *GetInstanceIdMap())
        live.push_back(entry.second);
    for (Object* object : live)
        DestroyObjectLocked(object);
}

std::vector<uint8_t> WriteStored(const std::string& file, const std::vector<Object*>& objects)
{
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter sink(bytes);
    const bool written = SerializedFileWriter(*GetPersistentManager(), 9).WriteFile(file, objects, sink);
    // The IDs are read while every pointer is still valid; after the first destruction a pointer
    // in objects may dangle.
    std::vector<int> instanceIDs;
    for (Object* object : objects)
        instanceIDs.push_back(object->GetInstanceID());
    // A game object takes its components along: each is looked up again.
    for (int instanceID : instanceIDs)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectLocked(object);
    // The objects are gone by now even when writing failed, so a caller must not use its pointers
    // after either outcome.
    if (!written)
        return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> PackFile(const std::string& file, const std::vector<uint8_t>& bytes, bool compressed)
{
    WebArchiveLayout layout;
    layout.compressed = compressed;
    layout.files = {{file, bytes}};
    std::vector<uint8_t> archive;
    // The reason text is dropped: a caller learns of a failure from the empty result alone.
    std::string reason;
    if (!WriteWebArchive(layout, archive, reason))
        return {};
    return archive;
}

std::vector<uint8_t> Pack(const std::string& file, const std::vector<Object*>& objects, bool compressed)
{
    const std::vector<uint8_t> bytes = WriteStored(file, objects);
    return bytes.empty() ? bytes : PackFile(file, bytes, compressed);
}
std::vector<uint8_t> PackTwoAssets(const std::string& file, bool preloadData, bool compressed)
{
    // The preload list, when asked for, takes path ID 1 and moves the rest up by one: bundle 2,
    // assets 3 and 4 instead of bundle 1, assets 2 and 3.
    const int bundlePathID = preloadData ? 2 : 1;
    TestAsset* first = MakeStored<TestAsset>(file, bundlePathID + 1);
    TestAsset* second = MakeStored<TestAsset>(file, bundlePathID + 2);
    first->m_Other = second;
    first->m_Name = "first";
    second->m_Values.assign(6, 3);
    std::vector<Object*> objects = {first, second};
    if (preloadData)
        objects.push_back(MakeStored<PreloadData>(file, 1));
    AssetBundle* bundle = MakeStored<AssetBundle>(file, bundlePathID);
    bundle->GetPreloadTable() = {PPtr<Object>(second)};
    AssetInfo info;
    info.preloadSize = 1;
    info.asset = PPtr<Object>(first);
    bundle->AddAsset("First", info);
    info.preloadSize = 0;
    info.asset = PPtr<Object>(second);
    bundle->AddAsset("Second", info);
    // The info is reused, so the main asset gets the values set last: the second asset with a run
    // of length 0.
    bundle->SetMainAsset(info);
    objects.push_back(bundle);
    return Pack(file, objects, compressed);
}
}  // namespace BundleArchive
