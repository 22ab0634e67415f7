#include "Tools/Dump/SerializedFileDump.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Tools/Dump/TypeTreeValuePrinter.h"

namespace
{
void PrintSummary(const SerializedFile& file, const std::string& path, std::string& out)
{
    const SerializedFileHeader& header = file.GetHeader();
    out += FormatString("Serialized file '%s'\n", path.c_str());
    out += FormatString("Format version %u, metadata %u bytes, file %u bytes, data at %u, %s\n", header.version,
                        header.metadataSize, header.fileSize, header.dataOffset,
                        header.endianness ? "big-endian" : "little-endian");
    out += FormatString("Engine version \"%s\", target platform %d\n", file.GetEngineVersion().c_str(),
                        file.GetTargetPlatform());
    out += FormatString("Objects: %zu\n", file.GetObjects().size());
    for (const ObjectEntry& entry : file.GetObjects())
        out += FormatString("  path ID %d: %s (class %d, type %d), %d bytes at %d%s\n", entry.pathID,
                            ClassRegistry::ClassIdToName(entry.classID), entry.classID, entry.typeID, entry.byteSize,
                            entry.byteStart, entry.isDestroyed ? ", destroyed" : "");
    const ExternalReferenceList& externals = file.GetExternals();
    out += FormatString("External references: %zu\n", externals.Size());
    for (size_t i = 0; i < externals.Size(); ++i)
    {
        const ExternalReference& reference = externals[i];
        out += FormatString("  file ID %zu: \"%s\" (type %d, GUID %08x%08x%08x%08x)\n", i + 1,
                            reference.pathName.c_str(), reference.type, reference.guid[0], reference.guid[1],
                            reference.guid[2], reference.guid[3]);
    }
}

bool DumpObject(PersistentManager& manager, SerializedFile& file, const std::string& path, const ObjectEntry& entry,
                std::string& out)
{
    out += FormatString("\nObject path ID %d: %s\n", entry.pathID, ClassRegistry::ClassIdToName(entry.classID));
    const ClassRecord* record = ClassRegistry::FindClass(entry.classID);
    if (entry.isDestroyed)
    {
        out += "  (destroyed)\n";
        return true;
    }
    if (!record || !record->factory)
    {
        out += FormatString("  (class %d has no native class in this program: its %d bytes are not shown)\n",
                            entry.classID, entry.byteSize);
        return true;
    }
    // Read but not awakened: a dump starts nothing that awakening an object would.
    Object* object = manager.ReadObjectWithoutAwakening(manager.InstanceIdForPathAndPathId(path, entry.pathID));
    if (!object)
    {
        out += "  error: the object could not be read\n";
        return false;
    }
    // The layout comes from the class's own transfer routine, which makes the "Base" root; the
    // values come from the stored bytes.
    TypeTree tree;
    BuildObjectTypeTree(*object, tree, kNoTransferOptions);
    std::vector<UInt8> bytes(static_cast<size_t>(entry.byteSize));
    ReadFromCache(*file.GetSource(), bytes.data(), size_t(entry.byteStart) + file.GetBaseOffset(), bytes.size());
    // Without its script a script component describes only its fixed fields; what follows them is
    // its script fields, shown when the data folder's scripts run.
    MonoBehaviour* script = CheckedObjectCast<MonoBehaviour>(object);
    size_t shown = bytes.size();
    if (script && !script->GetInstance())
    {
        dynamic_array<UInt8> fixedPart(kMemSerialization);
        WriteObjectToMemory(*script, fixedPart, kNoTransferOptions);
        shown = std::min(shown, fixedPart.size());
    }
    TypeTreeValuePrinter printer(bytes.data(), shown, out);
    const bool printed = printer.PrintFields(tree, 1);
    if (printed && shown < bytes.size())
        out += FormatString("  (%zu bytes of script fields not shown: the script of this component is not loaded)\n",
                            bytes.size() - shown);
    // Every stored controller holds a constant, an empty one at least; the loader keeps none of
    // one it refused as damaged, which the fields above still show as stored.
    const AnimatorController* controller = CheckedObjectCast<AnimatorController>(object);
    if (controller && !controller->GetControllerConstant())
    {
        out += "  error: the loader refused the controller's constant as damaged\n";
        return false;
    }
    return printed;
}
}  // namespace

// Why a path that is no regular file cannot be dumped; empty for a regular file. Such a path is
// never opened: a pipe would block the read.
std::string DescribeNonFile(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return FormatString("'%s' does not exist.", path.c_str());
    if (S_ISDIR(status.st_mode))
        return FormatString("'%s' is a folder, not a serialized file.", path.c_str());
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return FormatString("'%s' is a device, not a serialized file.", path.c_str());
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
        return FormatString("'%s' is a pipe or socket, not a serialized file.", path.c_str());
    return std::string();
}

// Why a regular file cannot be a serialized file: one of another kind (a sound, a picture) is
// said to be so before the reader would call it corrupted. Empty when its header could be one.
std::string DescribeForeignFile(const std::string& path)
{
    UInt8 header[kSerializedFileHeaderSize] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(header), sizeof(header));
    const UInt32 version = UInt32(header[8]) << 24 | UInt32(header[9]) << 16 | UInt32(header[10]) << 8 | header[11];
    if (in.gcount() == std::streamsize(sizeof(header)) && version != 1 && version <= kSerializedFileVersion)
        return std::string();
    return FormatString("'%s' is not a serialized file: it does not start with a serialized file's header.",
                        path.c_str());
}

bool DumpSerializedFile(PersistentManager& manager, const std::string& path, std::string& out)
{
    std::string notAFile = DescribeNonFile(path);
    if (notAFile.empty())
        notAFile = DescribeForeignFile(path);
    if (!notAFile.empty())
    {
        ErrorString(notAFile);
        return false;
    }
    manager.Lock();
    // An object the loader refuses (a reference's target of the wrong class, in a missing file) is
    // one that was not read, though the object naming it was.
    manager.BeginCountingRefusedObjects();
    SerializedFile* file = manager.OpenFileByName(path);
    bool dumped = file != nullptr;
    if (!file)
        ErrorString(FormatString("'%s' is not a readable serialized file.", path.c_str()));
    else
    {
        // Its externals are read as the player reads them: beside it, in its data folder.
        const std::string folder = GetParentPath(path);
        for (size_t i = 0; i < file->GetExternals().Size(); ++i)
        {
            const std::string name = file->GetExternals()[i].pathName;
            if (!name.empty() && name[0] != '/' && IsRegularFile(JoinPath(folder, name)))
                manager.SetPathRemap(name, JoinPath(folder, name));
        }
        PrintSummary(*file, path, out);
        // Reading an object may add mappings but never changes the table.
        const std::vector<ObjectEntry> entries = file->GetObjects();
        // The file's own script assets find their classes first, so that its script components,
        // read without awakening, take their script fields.
        for (const ObjectEntry& entry : entries)
            if (entry.classID == MonoScript::kClassID)
                if (MonoScript* script = CheckedObjectCast<MonoScript>(
                        manager.ReadObjectWithoutAwakening(manager.InstanceIdForPathAndPathId(path, entry.pathID))))
                    script->Rebuild();
        for (const ObjectEntry& entry : entries)
            dumped = DumpObject(manager, *file, path, entry, out) && dumped;
    }
    const int refused = manager.EndCountingRefusedObjects();
    if (refused > 0)
        out += FormatString("\n%d objects were not loaded.\n", refused);
    manager.Unlock();
    return dumped && refused == 0;
}
