#pragma once
// Writes objects into a serialized file that the reader opens: the header, the metadata with the
// object table and the external references, and every object's bytes, each object starting on a
// multiple of 4 from the start of the file. An object is stored under the path ID its instance ID
// maps to in the target path (PersistentManager::InstanceIdForPathAndPathId gives the IDs); its
// references to objects of other files become external references of the target.

#include <string>
#include <vector>

#include "Runtime/Core/Serialize/CacheWriterBase.h"
#include "Runtime/Core/Serialize/SerializeTypes.h"

class Object;
class PersistentManager;
class ExternalReferenceList;
struct ObjectEntry;

class SerializedFileWriter
{
public:
    // Version 9 puts the metadata after the header; version 8 puts it at the end of the file.
    explicit SerializedFileWriter(PersistentManager& manager, UInt32 version = 9);

    // False (reported) when an object has no path ID in the target, the target is open, the format
    // version is not one this writer knows, or the sink could not keep the bytes.
    bool WriteFile(const std::string& path, const std::vector<Object*>& objects, CacheWriterBase& sink);

private:
    bool CollectEntries(int fileIndex, const std::string& path, const std::vector<Object*>& objects,
                        std::vector<ObjectEntry>& entries, std::vector<Object*>& ordered);
    void EncodeMetadata(const std::vector<ObjectEntry>& entries, SInt32 startOffset,
                        const ExternalReferenceList& externals, std::vector<UInt8>& metadata) const;

    PersistentManager& m_Manager;
    UInt32 m_Version;
};
