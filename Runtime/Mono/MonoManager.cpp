/*
 * Loads the script assemblies into the Mono runtime and keeps the tables that tie class IDs,
 * script assets and managed classes together. Loading the manager starts LoadAllAssemblies:
 * ReloadAssembly drops old managed state and loads the engine assembly, the script assemblies
 * follow, and then the class tables are rebuilt from the images. Assembly names and images share
 * their indexes, and a null image means not loaded. File-level pointers mirror the manager's
 * vtable list for NewInstanceForClassID, so they must be refreshed whenever that list changes.
 * Script assets are found by walking the registered set.
 */
#include "Runtime/Mono/Bindings/EnvironmentBindings.h"
#include "Runtime/Mono/MonoManager.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <chrono>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// The manager's vtable list, for NewInstanceForClassID; empty while there is no list.
MonoVTable* const* s_ScriptingVTables = nullptr;
// Bounds each lookup in the vtable list and must change together with the pointer.
size_t s_ScriptingVTableCount = 0;
// Optional; ReloadAssembly runs it first, and null means there is nothing to drain.
LoadingThreadDrainFunction s_LoadingThreadDrain = nullptr;
// The class library's console lives as long as the runtime, so its output is redirected only once.
bool s_ScriptConsoleRedirected = false;

// The steady clock keeps measured times right when the system clock is changed. Only differences
// between two calls have a meaning.
double MonotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ManagedRelativePath(const std::string& assemblyName)
{
    return JoinPath("Managed", assemblyName);
}

// Covers the first two indexes, so LoadAssemblies leaves the later ones alone. False selects
// neither, which clears their images; true selects the engine assembly alone.
std::vector<bool> SelectionOfTwo(bool engineAssembly)
{
    std::vector<bool> selection(2, false);
    selection[MonoManager::kEngineAssembly] = engineAssembly;
    return selection;
}
}  // namespace

MonoManager::MonoManager(MemoryLabel label) : ScriptingManager(label, *this, new ScriptingMethodFactory_Mono())
{
}

MonoManager::~MonoManager()
{
    // Objects that outlive the manager must not write into wrappers whose layout is forgotten.
    DetachManagedWrappers();
    // These point into the manager's own vector, whose storage goes away with it. With a count of
    // 0, NewInstanceForClassID returns null instead of reading freed memory.
    s_ScriptingVTables = nullptr;
    s_ScriptingVTableCount = 0;
    SetEngineObjectClass(nullptr);
}

template <class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_Scripts);
    TRANSFER(m_AssemblyNames);
    // The loaded images and vtables belong to this run only.
}

IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

void MonoManager::OnLoaded(int)
{
    LoadAllAssemblies();
}

// Fails if the runtime is not running or the engine assembly can't be loaded. A script assembly
// that fails is logged by LoadAssemblies but does not change the result.
bool MonoManager::LoadAllAssemblies()
{
    // A script manager made from code, because no data named one, has no scripts to load.
    if (m_AssemblyNames.empty())
        return true;
    if (!IsScriptingRuntimeInitialized())
    {
        ErrorString("The script runtime is not running, so the script assemblies cannot be loaded.");
        return false;
    }
    std::vector<bool> selection(m_AssemblyNames.size(), false);
    // ReloadAssembly will have loaded the engine assembly by the time this selection is used. It
    // must still be selected, because LoadAssemblies clears the image of each index that is not.
    if (!selection.empty())
        selection[kEngineAssembly] = true;
    // A script assembly without a file is left unselected, so it counts as not loaded and causes
    // no error.
    for (size_t i = kFirstScriptAssembly; i < m_AssemblyNames.size(); ++i)
        selection[i] = IsRegularFile(ManagedRelativePath(m_AssemblyNames[i]));

    if (ReloadAssembly() == kReloadFailed)
        return false;
    if (!s_ScriptConsoleRedirected)
    {
        // Before any script runs, so that everything scripts write to the console reaches ours.
        CallStaticMethodByClassName("ClassLibraryInitializer", "Init", nullptr);
        s_ScriptConsoleRedirected = true;
    }
    LoadAssemblies(selection);
    // Both rebuilds look up classes in the images, so they must follow the loading.
    RebuildClassIDToScriptingClass();
    RebuildCommonClasses();
    CheckNoScriptObjectsExist();
    // The start time is taken in ReloadAssembly after the drain, so waiting for the loading thread
    // is not included.
    ConsolePrintf("- Completed reload, in %6.3f seconds\n", MonotonicSeconds() - m_ReloadStartTime);
    return true;
}

// Script components and script assets are expected to appear only after the assemblies are loaded.
// Any found here are reported and left in place.
void MonoManager::CheckNoScriptObjectsExist()
{
    if (Object::FindAllDerivedObjects(MonoBehaviour::kClassID, nullptr, false) != 0)
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0");
    if (Object::FindAllDerivedObjects(MonoScript::kClassID, nullptr, false) != 0)
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0");
}

// Drops what refers to managed classes, then loads the engine assembly. The script assemblies are
// left to LoadAllAssemblies.
MonoManager::ReloadResult MonoManager::ReloadAssembly()
{
    ConsolePrintf("Begin MonoManager ReloadAssembly\n");
    if (s_LoadingThreadDrain)
        s_LoadingThreadDrain();
    m_ReloadStartTime = MonotonicSeconds();
    if (!m_AssemblyImages.empty())
        ErrorString("Reload Assembly may not be called multiple times in the player");

    // Users go before the things they use: first the script instances, then the script caches, the
    // wrappers of the native objects, and last the registries and field layouts.
    ReleaseScriptComponentInstances();
    ReleaseScriptCaches();
    DetachManagedWrappers();
    m_CommonClasses = CommonScriptingClasses();
    GetScriptingMethodRegistry().Clear();
    GetScriptingTypeRegistry().Clear();
    ForgetScriptFieldLayouts();

    // LoadAssemblies passes over an engine assembly that already has an image. This first pass
    // therefore selects nothing to clear the two image slots, and the second pass does the
    // loading.
    LoadAssemblies(SelectionOfTwo(false));
    const bool failed = LoadAssemblies(SelectionOfTwo(true));
    // Runs after the release above, so that the objects let go there can be collected.
    mono_gc_collect(mono_gc_max_generation());
    if (failed)
    {
        // The slots stay but hold null, which the lookups treat as not loaded.
        std::fill(m_AssemblyImages.begin(), m_AssemblyImages.end(), nullptr);
        ForgetScriptingClasses();
        return kReloadFailed;
    }
    SetEngineObjectClass(mono_class_from_name(GetEngineImage(), "OrvunEngine", "Object"));
    return kReloadSucceeded;
}

// Collects IDs rather than pointers, so a behaviour that disappears while others are being
// released is passed over. Sorting by execution order makes the order of release predictable.
void MonoManager::ReleaseScriptComponentInstances()
{
    std::vector<int> instanceIDs;
    Object::FindAllDerivedObjects(MonoBehaviour::kClassID, &instanceIDs, false);
    std::sort(instanceIDs.begin(), instanceIDs.end(), &CompareByExecutionOrder);
    for (int instanceID : instanceIDs)
    {
        if (MonoBehaviour* behaviour = CheckedObjectCast<MonoBehaviour>(PPtr<Object>(instanceID).Resolve()))
            behaviour->ReleaseMonoInstance();
    }
}

// A script cache holds a pointer to a managed class, which must not be used once the assemblies
// are replaced.
void MonoManager::ReleaseScriptCaches()
{
    std::vector<int> instanceIDs;
    Object::FindAllDerivedObjects(MonoScript::kClassID, &instanceIDs, false);
    for (int instanceID : instanceIDs)
        if (MonoScript* script = CheckedObjectCast<MonoScript>(Object::IDToPointer(instanceID)))
            script->ReleaseScriptCache();
}

// The lock is held for the whole walk, because a change to the map would break the iteration.
// Nothing inside may return early, or the map would stay locked. Entries may hold a null object.
void MonoManager::DetachManagedWrappers()
{
    LockInstanceIdMap();
    if (InstanceIdMap* map = GetInstanceIdMap())
    {
        for (const auto& entry : *map)
        {
            if (entry.second && entry.second->GetManagedWrapper())
                entry.second->SetManagedWrapper(nullptr);
        }
    }
    UnlockInstanceIdMap();
}

// Clears both directions of the class mapping together with everything derived from it, so that no
// table still names a class the others have forgotten.
void MonoManager::ForgetScriptingClasses()
{
    m_ClassesByID.clear();
    m_ClassIDsByClass.clear();
    m_ScriptingVTables.clear();
    // A cleared vector may still return a non-null pointer, so it is the count of 0 that stops
    // lookups.
    s_ScriptingVTables = m_ScriptingVTables.data();
    s_ScriptingVTableCount = 0;
    SetEngineObjectClass(nullptr);
    m_CommonClasses = CommonScriptingClasses();
    ForgetScriptFieldLayouts();
}

// Returns true when an assembly failed, not when all went well. A failure does not stop the loop;
// the remaining assemblies are still tried.
bool MonoManager::LoadAssemblies(const std::vector<bool>& selection)
{
    // The scripts' assemblies load without the socket checks; they are back on for the scripts.
    const bool socketSecurity = GetSocketSecurityEnabled();
    // The earlier setting is put back after the loop, so the loop must not return early.
    SetSocketSecurityEnabled(false);
    bool failed = false;
    bool engineAssemblyAttempted = false;
    for (size_t i = 0; i < m_AssemblyNames.size() && i < selection.size(); ++i)
    {
        if (!selection[i])
        {
            // Not selected means unloaded: the old image is forgotten. Indexes past the end of the
            // selection keep theirs, so a selection of two leaves the images at 2 and above
            // untouched.
            if (i < m_AssemblyImages.size())
                m_AssemblyImages[i] = nullptr;
            continue;
        }
        // Grows the list just far enough. Loading index 3 into an empty list makes four slots,
        // with null for those that were skipped.
        if (m_AssemblyImages.size() <= i)
            m_AssemblyImages.resize(i + 1, nullptr);
        // The engine assemblies are never loaded twice.
        if (i <= kEditorAssembly && m_AssemblyImages[i])
            continue;
        if (i <= kEditorAssembly)
            engineAssemblyAttempted = true;
        if (!LoadAssembly(i))
        {
            LogLoadFailure(ManagedRelativePath(m_AssemblyNames[i]));
            failed = true;
        }
    }
    SetSocketSecurityEnabled(socketSecurity);
    // Runs after an attempt to load an engine assembly, even a failed one. The later call for the
    // script assemblies finds the engine image in place and does not repeat it.
    if (engineAssemblyAttempted)
        CallStaticMethodByClassName("UnhandledExceptionHandler", "RegisterUECatcher", nullptr);
    return failed;
}

void MonoManager::LogLoadFailure(const std::string& relativePath)
{
    // The manager's instance ID lets the failure be withdrawn with the manager's other messages.
    LogMessage(("Loading script assembly \"" + relativePath + "\" failed!").c_str(), 0, "Runtime/Mono/MonoManager",
               __LINE__, kModeEngineError, 0, GetInstanceID());
}

// The slot is cleared first and filled in the last step, so each failure on the way leaves it
// null.
bool MonoManager::LoadAssembly(size_t index)
{
    const std::string relativePath = ManagedRelativePath(m_AssemblyNames[index]);
    m_AssemblyImages[index] = nullptr;
    const std::string fullPath = MakeAbsolutePath(relativePath);
    std::string bytes;
    if (!ReadWholeFile(bytes, fullPath))
        return false;

    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The true makes Mono copy the bytes, because the local buffer is freed on return. The path is
    // passed along as the image's name.
    MonoImage* image = mono_image_open_from_data_with_name(&bytes[0], static_cast<uint32_t>(bytes.size()), true,
                                                           &status, false, fullPath.c_str());
    if (status != MONO_IMAGE_OK || !image)
    {
        ConsolePrintf("Failed loading assembly %s\n", relativePath.c_str());
        return false;
    }
    ConsolePrintf("Loading %s into Orvun Child Domain\n", fullPath.c_str());
    MonoAssembly* assembly = mono_assembly_load_from_full(image, fullPath.c_str(), &status, false);
    // The assembly keeps its own reference to the image.
    mono_image_close(image);
    if (status != MONO_IMAGE_OK || !assembly)
    {
        ConsolePrintf("Failed loading assembly '%s'\n", relativePath.c_str());
        return false;
    }
    // The image is taken from the assembly, since the reference opened above has been closed.
    m_AssemblyImages[index] = mono_assembly_get_image(assembly);
    return m_AssemblyImages[index] != nullptr;
}

// The base class fills the classes by ID; the vtables then use the same index. An ID without a
// managed class keeps a null vtable, and NewInstanceForClassID returns null for it.
void MonoManager::RebuildClassIDToScriptingClass()
{
    Super::RebuildClassIDToScriptingClass();
    m_ScriptingVTables.assign(m_ClassesByID.size(), nullptr);
    // Read after the assign, which may move the vector's storage.
    s_ScriptingVTables = m_ScriptingVTables.data();
    s_ScriptingVTableCount = m_ScriptingVTables.size();
    for (size_t classID = 0; classID < m_ClassesByID.size(); ++classID)
    {
        if (m_ClassesByID[classID])
            m_ScriptingVTables[classID] = mono_class_vtable(mono_domain_get(), m_ClassesByID[classID]);
    }
}

// Field layouts are forgotten along with the old common classes, so they are worked out again from
// the new ones.
void MonoManager::RebuildCommonClasses()
{
    FillCommonScriptingClasses(m_CommonClasses, *this);
    ForgetScriptFieldLayouts();
    if (!m_CommonClasses.setProjectFolder)
        return;
    // A folder such as /data/app is passed as /data/app/, while an empty one stays empty instead
    // of becoming the root.
    std::string folder = GetBaseFolder();
    if (!folder.empty())
        folder += "/";
    ScriptingInvocation invocation(m_CommonClasses.setProjectFolder);
    invocation.Arguments().AddString(folder.c_str());
    invocation.Invoke();
}

// The optional flag merely silences the message; a missing class gives null either way, so callers
// must check.
MonoClass* MonoManager::GetEngineClass(const char* name, bool optional)
{
    MonoImage* image = GetEngineImage();
    MonoClass* klass = image ? mono_class_from_name(image, "OrvunEngine", name) : nullptr;
    if (!klass && !optional)
        ErrorString(FormatString("Mono Class %s couldn't be found! This might lead to random crashes later on!", name));
    return klass;
}

// The class library is searched first, then the images by index, so on equal full names the
// earlier one wins. Slots that are not loaded are passed over.
MonoClass* MonoManager::FindClass(const char* nameSpace, const char* name)
{
    if (MonoClass* klass = mono_class_from_name(mono_get_corlib(), nameSpace, name))
        return klass;
    for (MonoImage* image : m_AssemblyImages)
        if (image)
            if (MonoClass* klass = mono_class_from_name(image, nameSpace, name))
                return klass;
    return nullptr;
}

MonoClass* MonoManager::GetClassFromAssembly(const char* className, const char* nameSpace,
                                             const std::string& assemblyName)
{
    MonoImage* image = GetAssemblyImage(assemblyName);
    return image ? mono_class_from_name(image, nameSpace, className) : nullptr;
}

namespace
{
// Game.dll becomes Game. The name must be longer than the extension, so a bare .dll is kept, and
// the comparison is case-sensitive, so Game.DLL is kept too.
std::string WithoutDllExtension(const std::string& name)
{
    const std::string extension = ".dll";
    const bool has = name.size() > extension.size() &&
                     name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
    return has ? name.substr(0, name.size() - extension.size()) : name;
}
}  // namespace

// The manager's own list is compared with the full stored name. A name found there whose image is
// not loaded gives null, without trying the runtime's other assemblies.
MonoImage* MonoManager::GetAssemblyImage(const std::string& assemblyName) const
{
    MonoImage* image = nullptr;
    auto named = std::find(m_AssemblyNames.begin(), m_AssemblyNames.end(), assemblyName);
    if (named != m_AssemblyNames.end())
    {
        const size_t index = static_cast<size_t>(named - m_AssemblyNames.begin());
        image = index < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr;
    }
    // Not one of the manager's own: an assembly loaded otherwise, by its name without the file's
    // extension (script assets store the file name).
    else if (MonoAssemblyName* parsed = mono_assembly_name_new(WithoutDllExtension(assemblyName).c_str()))
    {
        // Looks among the assemblies already in the runtime and loads nothing.
        MonoAssembly* assembly = mono_assembly_loaded(parsed);
        image = assembly ? mono_assembly_get_image(assembly) : nullptr;
        // Freeing a name releases its parts only.
        mono_assembly_name_free(parsed);
        mono_free(parsed);
    }
    return image;
}

// Returns the index of the image or -1, not a yes or no: 0 is a hit, so callers must compare with
// -1. Null is refused first, because it would match the slot of an assembly that is not loaded.
int MonoManager::IsScriptAssemblyImage(MonoImage* image) const
{
    if (!image)
        return -1;
    auto found = std::find(m_AssemblyImages.begin(), m_AssemblyImages.end(), image);
    return found == m_AssemblyImages.end() ? -1 : static_cast<int>(found - m_AssemblyImages.begin());
}

MonoImage* MonoManager::GetEngineImage() const
{
    return m_AssemblyImages.empty() ? nullptr : m_AssemblyImages[kEngineAssembly];
}

// Script assets

template <class Matches>
MonoScript* MonoManager::FindScriptWhere(Matches matches)
{
    // Lookups also tidy the set: references that no longer resolve are erased on the way, and
    // erase returns the next entry. The walk ends at the first match, so dead entries behind it
    // stay until a later search. Code that iterates over the set itself must not call this.
    for (auto entry = m_Scripts.begin(); entry != m_Scripts.end();)
    {
        Object* object = entry->Resolve();
        if (!object)
        {
            entry = m_Scripts.erase(entry);
            continue;
        }
        MonoScript* script = CheckedObjectCast<MonoScript>(object);
        if (script && matches(*script))
            return script;
        ++entry;
    }
    return nullptr;
}

// Compares the class name alone. If two namespaces hold a class of that name, the first in the
// set's order is returned; FindScript tells them apart.
MonoScript* MonoManager::FindRuntimeScript(const std::string& className)
{
    return FindScriptWhere([&](const MonoScript& script) { return script.GetScriptClassName() == className; });
}

MonoScript* MonoManager::FindScript(const std::string& className, const std::string& nameSpace,
                                    const std::string& assemblyName)
{
    return FindScriptWhere([&](const MonoScript& script) {
        return script.GetScriptClassName() == className && script.GetNameSpace() == nameSpace &&
               script.GetAssemblyName() == assemblyName;
    });
}

// Finds only scripts whose cache has been built; one without a cache is passed over even if it
// names this class.
MonoScript* MonoManager::FindMonoScriptForClass(MonoClass* klass)
{
    return FindScriptWhere([&](const MonoScript& script) {
        return script.GetScriptCache() && script.GetScriptCache()->klass == klass;
    });
}

// The set holds one entry per script, so registering the same script again changes nothing.
void MonoManager::RegisterScript(MonoScript* script)
{
    m_Scripts.insert(PPtr<MonoScript>(script));
}

MonoScript* MonoManager::CreateMonoScriptForClass(MonoClass* klass)
{
    MonoScript* script = CheckedObjectCast<MonoScript>(
        CreateObjectFromClassId(MonoScript::kClassID, 0, kMemScriptManager, kCreateObjectDefault));
    if (!script)
    {
        ErrorString("A script asset cannot be created: the script asset class is not registered");
        return nullptr;
    }
    script->ResetDefaults();
    // The default name remains when Mono knows no assembly for the class's image.
    std::string assemblyName = script->GetAssemblyName();
    if (MonoAssembly* assembly = mono_image_get_assembly(mono_class_get_image(klass)))
    {
        // Mono allocates this text; it is copied into the string before it is released with
        // mono_free.
        char* displayName = mono_stringify_assembly_name(mono_assembly_get_name(assembly));
        assemblyName = displayName;
        mono_free(displayName);
    }
    script->Init(mono_class_get_name(klass), mono_class_get_namespace(klass), assemblyName, false);
    // Registered before OnLoaded, so that a search by name made during that call already finds the
    // script. Init must come earlier still, because it sets the names.
    RegisterScript(script);
    script->OnLoaded(MonoScript::kLoadedFromCode);
    return script;
}

// Process-wide services

MonoManager& GetMonoManager()
{
    // The cast is unchecked and relies on the scripting manager being a MonoManager.
    return static_cast<MonoManager&>(GetScriptingManager());
}

// For code that may run while there is no manager; a null pointer stays null through the cast.
MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetScriptingManagerPtr());
}

void RegisterScriptingClasses()
{
    RegisterListedClasses<TextAsset, MonoScript, MonoManager>();
    // A class the core list already registered by name has no factory; scripts could then never
    // get their assets or manager.
    for (int classID : {TextAsset::kClassID, MonoScript::kClassID, MonoManager::kClassID})
    {
        const ClassRecord* record = ClassRegistry::FindClass(classID);
        if (!record || !record->factory)
            ErrorString(FormatString("The scripting class %s (%d) was registered before the scripting module "
                                     "could register it; it cannot be created",
                                     ClassRegistry::ClassIdToName(classID), classID));
    }
}

// Allocates the object without running its constructor; that is left to the caller. Null means
// that the ID is out of range or has no managed class.
MonoObject* NewInstanceForClassID(int classID)
{
    if (classID < 0 || static_cast<size_t>(classID) >= s_ScriptingVTableCount || !s_ScriptingVTables[classID])
        return nullptr;
    return mono_object_new_alloc_specific(s_ScriptingVTables[classID]);
}

// The first namespace that has the class decides: if that class lacks the method, the result is
// null and the other namespaces are not tried. The -1 accepts any number of parameters, so
// overloads can't be told apart here.
MonoMethod* FindEngineMethod(const char* className, const char* methodName)
{
    MonoManager& manager = GetMonoManager();
    for (const char* nameSpace : {"OrvunEngine", "OrvunEditor", "OrvunEditorInternal"})
        if (MonoClass* klass = manager.FindClass(nameSpace, className))
            return mono_class_get_method_from_name(klass, methodName, -1);
    return nullptr;
}

// Must be set before the manager loads its assemblies to have an effect on that load. Null removes
// the function.
void SetLoadingThreadDrain(LoadingThreadDrainFunction drain)
{
    s_LoadingThreadDrain = drain;
}
