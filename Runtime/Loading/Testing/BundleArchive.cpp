#include "Runtime/Loading/Testing/BundleArchive.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Loading/SerializedFileWriter.h"
#include "Runtime/Loading/WebArchiveWriter.h"
#include "Runtime/Objects/InstanceIdMap.h"

namespace BundleArchive
{
std::vector<uint8_t> WriteStored(const std::string& file, const std::vector<Object*>& objects)
{
    dynamic_array<UInt8> bytes;
    MemoryCacheWriter sink(bytes);
    const bool written = SerializedFileWriter(*GetPersistentManager(), 9).WriteFile(file, objects, sink);
    std::vector<int> instanceIDs;
    for (Object* object : objects)
        instanceIDs.push_back(object->GetInstanceID());
    // A game object takes its components along: each is looked up again.
    for (int instanceID : instanceIDs)
        if (Object* object = Object::IDToPointer(instanceID))
            DestroyObjectLocked(object);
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
}  // namespace BundleArchive
