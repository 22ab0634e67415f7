#include "Classes/Testing/GameResources.h"

#include <vector>

#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/TagManager.h"

bool UseGameResources(const std::string& bundle)
{
    PersistentManager& files = *GetPersistentManager();
    const std::string data = bundle + "/Data";
    // The sample's built-in file, which the GUI device opened, gives way to the game's; a name
    // keeps its remap until it is removed.
    files.CloseFile(BuiltinResourceManager::kResourceFileName);
    files.SetPathRemap(BuiltinResourceManager::kResourceFileName, "");
    files.SetPathRemap(BuiltinResourceManager::kResourceFileName, data + "/orvun default resources");
    GetBuiltinResourceManager().BuildTable();
    const std::string mainData = data + "/mainData";
    int catalogue = 0;
    int tags = 0;
    std::vector<int> scripts;
    files.Lock();
    // The player reads the script assets before anything that uses them (its script manager lists
    // them): the prefabs' script components need their classes while they are read.
    if (SerializedFile* builtin = files.OpenFileByName(BuiltinResourceManager::kResourceFileName))
        for (const ObjectEntry& entry : builtin->GetObjects())
            if (entry.classID == MonoScript::kClassID)
                scripts.push_back(files.InstanceIdForPathAndPathId(BuiltinResourceManager::kResourceFileName, entry.pathID));
    if (SerializedFile* file = files.OpenFileByName(mainData))
    {
        for (const ObjectEntry& entry : file->GetObjects())
        {
            if (entry.classID == ResourceManager::kClassID)
                catalogue = files.InstanceIdForPathAndPathId(mainData, entry.pathID);
            else if (entry.classID == TagManager::kClassID)
                tags = files.InstanceIdForPathAndPathId(mainData, entry.pathID);

        }
    }
    files.Unlock();
    // As the player's script manager lists them, so that a script is found by its class name.
    for (int script : scripts)
        if (MonoScript* loaded = CheckedObjectCast<MonoScript>(files.LoadObjectNow(script)))
            GetMonoManager().RegisterScript(loaded);
    // The game's user tags, which its prefabs carry, are registered when its tag manager is read.
    if (TagManager* read = tags ? CheckedObjectCast<TagManager>(files.LoadObjectNow(tags)) : nullptr)
        SetGameManager(kTagManagerSlot, read);
    ResourceManager* loaded = catalogue ? CheckedObjectCast<ResourceManager>(files.LoadObjectNow(catalogue)) : nullptr;
    if (loaded)
        SetGameManager(kResourceManagerSlot, loaded);
    return loaded != nullptr;
}
