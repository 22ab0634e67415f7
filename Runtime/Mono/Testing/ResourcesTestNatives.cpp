#include "Runtime/Mono/Testing/ResourcesTestNatives.h"

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/FileCacherWrite.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/SerializedFileWriter.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Transform.h"
#include "Testing/TempFolder.h"

namespace
{
// Removed at exit with the runner.
std::unique_ptr<TempFolder> s_Folder;

// The cast is unchecked and relies on T::kClassID naming T itself. The object takes the instance
// ID that belongs to the path and path ID, so each object of one file needs a path ID of its own.
template <class T>
T* MakeInFile(const std::string& path, int pathID)
{
    const int instanceID = GetPersistentManager()->InstanceIdForPathAndPathId(path, pathID);
    T* object = static_cast<T*>(CreateObjectFromClassId(T::kClassID, instanceID, kMemBaseObject, kCreateObjectDefault));
    object->ResetDefaults();
    return object;
}

TextAsset* MakeText(const std::string& path, int pathID, const char* name)
{
    TextAsset* text = MakeInFile<TextAsset>(path, pathID);
    text->SetName(name);
    return text;
}

// The name is what the persistent manager knows the file by, and realPath is where the bytes go;
// the two differ for the built-in file. The objects are destroyed whether or not the write
// succeeded, so the caller's pointers dangle after this returns.
bool WriteAndForget(const std::string& name, const std::string& realPath, const std::vector<Object*>& objects)
{
    FileCacherWrite sink(realPath, kFileCacheBlockSize);
    const bool written = SerializedFileWriter(*GetPersistentManager()).WriteFile(name, objects, sink);
    for (Object* object : objects)
        DestroyObjectLocked(object);
    return written;
}

// "Characters/Hero" is the game object "Hero" with its transform, then the text "hero notes";
// "characters/hero/one", "characters/heroes" ("other") and "levels/map" are texts; "levels/map"
// needs the text "tiles", which has no path of its own. "texts/plain" holds "plain text",
// "texts/bytes" bytes that are not UTF-8 and "texts/cut" a zero byte after "kept".
bool WriteCatalogueFile(const std::string& path)
{
    Orvun::GameObject* hero = MakeInFile<Orvun::GameObject>(path, 1);
    hero->SetName("Hero");
    Transform* transform = MakeInFile<Transform>(path, 2);
    hero->AddComponentInternal(transform);
    TextAsset* notes = MakeText(path, 3, "hero notes");
    TextAsset* one = MakeText(path, 4, "one");
    TextAsset* other = MakeText(path, 5, "other");
    TextAsset* map = MakeText(path, 6, "map");
    TextAsset* tiles = MakeText(path, 7, "tiles");
    ResourceManager* catalogue = MakeInFile<ResourceManager>(path, 8);
    TextAsset* plain = MakeText(path, 9, "plain");
    plain->SetScriptText("plain text");
    TextAsset* bytes = MakeText(path, 10, "bytes");
    // The byte 0xFF can't occur in valid UTF-8.
    bytes->SetScriptBytes("ok\xFF");
    TextAsset* cut = MakeText(path, 11, "cut");
    // The explicit length covers four letters, the zero and four more letters; without it the
    // string would end at the zero and "lost" would never be written.
    cut->SetScriptBytes(std::string("kept\0lost", 9));
    catalogue->AddResource("Characters/Hero", hero);
    // Apart from letter case this is the path of the game object above, so one path leads to two
    // objects of different classes. "characters/heroes" further down shares only leading letters
    // with it, not a folder.
    catalogue->AddResource("characters/hero", notes);
    catalogue->AddResource("characters/hero/one", one);
    catalogue->AddResource("characters/heroes", other);
    catalogue->AddResource("levels/map", map);
    catalogue->SetDependencies(map, {tiles->GetInstanceID()});
    catalogue->AddResource("texts/plain", plain);
    catalogue->AddResource("texts/bytes", bytes);
    catalogue->AddResource("texts/cut", cut);
    // Read now because the catalogue object is destroyed by the write, and its ID is the way to
    // load it back.
    const int catalogueID = catalogue->GetInstanceID();
    if (!WriteAndForget(path, path, {hero, transform, notes, one, other, map, tiles, catalogue, plain, bytes, cut}))
        return false;
    Object* loaded = GetPersistentManager()->LoadObjectNow(catalogueID);
    SetGameManager(kResourceManagerSlot, CheckedObjectCast<ResourceManager>(loaded));
    return GetResourceManagerPtr() != nullptr;
}

// The built-in "Arial.ttf" font row holds a text instead of a font.
bool WriteBuiltinFile()
{
    const std::string name = BuiltinResourceManager::kResourceFileName;
    const std::string realPath = *s_Folder / "orvun default resources";
    // Maps the built-in file's fixed name to the copy in the temporary folder; the objects below
    // are then created and written under that name, not the real path.
    GetPersistentManager()->SetPathRemap(name, realPath);
    if (!WriteAndForget(name, realPath, {MakeText(name, 10102, "Arial.ttf")}))
        return false;
    // Reached only when the file was written, so the table is never built after a failed write.
    GetBuiltinResourceManager().BuildTable();
    return true;
}

bool ResourcesNatives_WriteFiles()
{
    s_Folder = std::make_unique<TempFolder>("resources");
    InitializeConversionTables();
    // Has to exist before either file is made, since creating, writing and loading the objects all
    // go through GetPersistentManager.
    ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
    return WriteCatalogueFile(*s_Folder / "resources.assets") && WriteBuiltinFile();
}

// The native object's name and class name; empty for null.
MonoString* ResourcesNatives_Describe(MonoObject* wrapper)
{
    Object* object = ManagedObjectToNativeOrNull<Object>(wrapper);
    // An object with an empty name still yields its class in brackets, so it can't be mistaken for
    // null.
    return StdStringToManaged(object ? std::string(object->GetName()) + " (" + object->GetClassName() + ")" : "");
}

MonoString* ResourcesNatives_CataloguePath()
{
    return StdStringToManaged(*s_Folder / "resources.assets");
}

bool ResourcesNatives_IsTextLoaded(MonoString* name)
{
    const std::string wanted = ConvertManagedString(name);
    // Walks the objects that already exist instead of asking for the text by path, so the question
    // itself loads nothing.
    for (const auto& entry : *GetInstanceIdMap())
    {
        if (entry.second->GetClassID() == TextAsset::kClassID && wanted == entry.second->GetName())
            return true;
    }
    return false;
}

// The casts drop the functions' signatures, so the compiler can't check them against the managed
// declarations; a changed parameter or return type must be changed on both sides.
const InternalCallEntry kResourcesTestNatives[] = {
    {"OrvunEngineTests.ResourcesNatives::WriteFiles", reinterpret_cast<const void*>(ResourcesNatives_WriteFiles)},
    {"OrvunEngineTests.ResourcesNatives::Describe", reinterpret_cast<const void*>(ResourcesNatives_Describe)},
    {"OrvunEngineTests.ResourcesNatives::IsTextLoaded", reinterpret_cast<const void*>(ResourcesNatives_IsTextLoaded)},
    {"OrvunEngineTests.ResourcesNatives::CataloguePath", reinterpret_cast<const void*>(ResourcesNatives_CataloguePath)},
};
}  // namespace

void AddResourcesTestNatives()
{
    AddInternalCalls(kResourcesTestNatives, sizeof(kResourcesTestNatives) / sizeof(kResourcesTestNatives[0]));
}
