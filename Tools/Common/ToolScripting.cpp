/*
 * Brings up the script runtime and a script manager for a tool, then answers questions about
 * managed classes. The manager is either created with given assembly names or read from the data
 * folder's "mainData"; both ways go through StartRuntime, which moves the engine's base folder,
 * and then LoadAssemblies, which needs that folder and the manager in place. The destructor puts
 * the base folder back and destroys the manager only if it was created here. The runtime itself
 * keeps running.
 */
#include "Tools/Common/ToolScripting.h"

#include <cstring>

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/image.h>
#include <mono/metadata/tokentype.h>

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/GameManagerTable.h"

// The manager goes while the base folder is still the tool's. The folder is put back even when a
// start failed halfway, as long as StartRuntime had got as far as changing it.
ToolScripting::~ToolScripting()
{
    if (m_Manager && m_OwnsManager)
        DestroyObjectLocked(m_Manager);
    if (!m_SetBaseFolder)
        return;
    // An empty name means that no base folder was set before.
    if (m_PreviousBaseFolder.empty())
        ClearBaseFolder();
    else
        SetBaseFolder(m_PreviousBaseFolder);
}

bool ToolScripting::StartRuntime(const std::string& dataFolder)
{
    const std::string managed = JoinPath(dataFolder, "Managed");
    // A runtime that is already running is used as it is; only the base folder then changes to the
    // new data folder.
    if (!IsScriptingRuntimeInitialized() && !InitializeScriptingRuntime({managed}, managed))
    {
        ErrorString("The scripting runtime could not be started, so script fields cannot be read or written.");
        return false;
    }
    // Saved before SetBaseFolder replaces it, for the destructor to restore.
    m_PreviousBaseFolder = GetBaseFolder();
    m_SetBaseFolder = true;
    // The script manager finds its assemblies in the base folder's "Managed".
    SetBaseFolder(dataFolder);
    return true;
}

// Needs m_Manager to be set, as both callers make sure. On failure the message names the first
// assembly in the manager's list as the engine's.
bool ToolScripting::LoadAssemblies(const std::string& dataFolder)
{
    if (m_Manager->LoadAllAssemblies())
        return true;
    const std::vector<std::string>& names = m_Manager->GetAssemblyNames();
    ErrorString("The engine assembly '" + (names.empty() ? std::string() : names[0]) + "' could not be loaded from '" +
                JoinPath(dataFolder, "Managed") + "', so script fields cannot be read or written.");
    return false;
}

bool ToolScripting::Start(const std::string& dataFolder, const std::vector<std::string>& assemblyNames)
{
    if (!StartRuntime(dataFolder))
        return false;
    m_Manager = CheckedObjectCast<MonoManager>(
        CreateObjectFromClassId(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    m_OwnsManager = true;
    if (!m_Manager)
        return false;
    // The names have to be in the manager before LoadAssemblies asks it to load them.
    m_Manager->SetAssemblyNames(assemblyNames);
    return LoadAssemblies(dataFolder);
}

// Finds the manager by class ID in the file's object table before anything is started, so a folder
// without one is turned away with the runtime and base folder untouched. The script list is copied
// before its loop, so that resolving a script cannot disturb the iteration.
bool ToolScripting::StartFromMainData(const std::string& dataFolder)
{
    const std::string mainData = JoinPath(dataFolder, "mainData");
    if (!IsDirectory(JoinPath(dataFolder, "Managed")) || !IsRegularFile(mainData))
        return false;
    PersistentManager& files = *GetPersistentManager();
    // Held while the file is opened and its table scanned, and released before the runtime starts
    // and the manager is read.
    files.Lock();
    SerializedFile* file = files.OpenFileByName(mainData);
    // Stays 0 when the file cannot be opened or holds no script manager.
    int managerID = 0;
    if (file)
        for (const ObjectEntry& entry : file->GetObjects())
            if (entry.classID == MonoManager::kClassID)
                managerID = files.InstanceIdForPathAndPathId(mainData, entry.pathID);
    files.Unlock();
    if (!managerID || !StartRuntime(dataFolder))
        return false;
    // Read without awakening: loading its assemblies is done here, once the runtime runs.
    m_Manager = CheckedObjectCast<MonoManager>(files.ReadObjectWithoutAwakening(managerID));
    if (!m_Manager || !LoadAssemblies(dataFolder))
        return false;
    // Script components find their script assets in memory only; these bring their classes.
    for (const PPtr<MonoScript>& script : std::vector<PPtr<MonoScript>>(m_Manager->GetScripts().begin(),
                                                                       m_Manager->GetScripts().end()))
        script.Resolve();
    return true;
}

void ToolScripting::TakeManagerSlot()
{
    if (m_Manager)
        SetGameManager(kMonoManagerSlot, m_Manager);
}

// Script components share one engine class whatever their script, so the class ID cannot tell them
// apart and the component itself is asked.
MonoClass* ToolScripting::ManagedClassOf(Object& object)
{
    if (MonoBehaviour* script = CheckedObjectCast<MonoBehaviour>(&object))
        return script->GetClass();
    return ClassIDToScriptingClass(object.GetClassID());
}

// Starts with the class itself and climbs to the root; a null class gives false. Namespaces are
// not compared, so "MonoBehaviour" matches a class of that name in any namespace.
bool ToolScripting::DerivesFromClassNamed(MonoClass* klass, const std::string& name)
{
    for (; klass; klass = mono_class_get_parent(klass))
        if (name == mono_class_get_name(klass))
            return true;
    return false;
}

bool ToolScripting::ListScriptClasses(const std::string& assemblyName, std::vector<std::string>& names) const
{
    // Cleared first, so a false result leaves no names from an earlier call.
    names.clear();
    MonoImage* image = m_Manager ? m_Manager->GetAssemblyImage(assemblyName) : nullptr;
    if (!image)
        return false;
    // Row 1 of the type table is the module's own pseudo-class.
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Rows count from 1, so the last one is included. A type's token is the table's tag combined
    // with its row: row 2 gives 0x02000002.
    for (int row = 2; row <= rows; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row));
        // Interfaces carry the abstract bit too; generic definitions are named "Name`N".
        if (!klass || (mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) ||
            strchr(mono_class_get_name(klass), '`'))
            continue;
        // The search begins at the parent, so the classes MonoBehaviour and ScriptableObject are
        // not listed merely for bearing the name themselves.
        MonoClass* parent = mono_class_get_parent(klass);
        if (!DerivesFromClassNamed(parent, "MonoBehaviour") && !DerivesFromClassNamed(parent, "ScriptableObject"))
            continue;
        // Namespace "Sample" and class "Boot" give "Sample.Boot"; a class without a namespace is
        // listed by its bare name.
        const std::string nameSpace = mono_class_get_namespace(klass);
        names.push_back((nameSpace.empty() ? "" : nameSpace + ".") + mono_class_get_name(klass));
    }
    return true;
}
