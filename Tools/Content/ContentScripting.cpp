/*
 * Runs the game's managed scripts for the length of a build. Start brings up the runtime if the
 * process has none, points the base folder at the build's data and loads the assemblies through a
 * script manager of its own; the destructor destroys that manager and puts the earlier base folder
 * back. The two static queries keep no state here.
 */
#include "Tools/Content/ContentScripting.h"

#include <mono/metadata/class.h>

#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/GameManagerTable.h"

// Without a manager nothing is undone, which covers a Start that failed on the runtime before it
// touched the base folder.
ContentScripting::~ContentScripting()
{
    if (!m_Manager)
        return;
    DestroyObjectLocked(m_Manager);
    if (m_PreviousBaseFolder.empty())
        ClearBaseFolder();
    else
        SetBaseFolder(m_PreviousBaseFolder);
}

bool ContentScripting::Start(const std::string& dataFolder, const std::vector<std::string>& assemblyNames)
{
    const std::string managed = JoinPath(dataFolder, "Managed");
    if (!IsScriptingRuntimeInitialized() && !InitializeScriptingRuntime({managed}, managed))
    {
        // Reported before the base folder changes, so this failure leaves no folder to restore.
        ErrorString("The scripting runtime could not be started, so script fields cannot be written.");
        return false;
    }
    m_PreviousBaseFolder = GetBaseFolder();
    // The script manager finds its assemblies in the base folder's "Managed".
    SetBaseFolder(dataFolder);
    m_Manager = CheckedObjectCast<MonoManager>(
        CreateObjectFromClassId(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    if (!m_Manager)
        return false;
    m_Manager->SetAssemblyNames(assemblyNames);
    if (!m_Manager->LoadAllAssemblies())
    {
        ErrorString("The engine assembly '" + (assemblyNames.empty() ? std::string() : assemblyNames[0]) +
                    "' could not be loaded from '" + managed + "', so script fields cannot be written.");
        return false;
    }
    return true;
}

void ContentScripting::TakeManagerSlot()
{
    if (m_Manager)
        SetGameManager(kMonoManagerSlot, m_Manager);
}

MonoClass* ContentScripting::ManagedClassOf(Object& object)
{
    // A script component answers with its own script class even when that is null; it does not
    // fall back to the class ID.
    if (MonoBehaviour* script = CheckedObjectCast<MonoBehaviour>(&object))
        return script->GetClass();
    return ClassIDToScriptingClass(object.GetClassID());
}

bool ContentScripting::DerivesFromClassNamed(MonoClass* klass, const std::string& name)
{
    // The walk starts at the class itself and ends past the root, so a null class gives false.
    for (; klass; klass = mono_class_get_parent(klass))
        if (name == mono_class_get_name(klass))
            return true;
    return false;
}
