#include "Runtime/Mono/MonoManager.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/mono-gc.h>

#include <algorithm>
#include <chrono>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/Internal/FileStandIn.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
double MonotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ManagedRelativePath(const std::string& assemblyName)
{
    return MonoFiles::JoinPath("Managed", assemblyName);
}
}

MonoManager::MonoManager() : ScriptingManager(*this, new ScriptingMethodFactory_Mono())
{
}

MonoManager::~MonoManager() = default;

bool MonoManager::LoadAllAssemblies()
{
    std::vector<bool> selection(m_AssemblyNames.size(), false);
    if (!selection.empty())
        selection[kEngineAssembly] = true;
    for (size_t i = kFirstScriptAssembly; i < m_AssemblyNames.size(); ++i)
        selection[i] = MonoFiles::IsRegularFile(ManagedRelativePath(m_AssemblyNames[i]));

    if (ReloadAssembly() == kReloadFailed)
        return false;
    LoadAssemblies(selection);
    RebuildCommonClasses();
    ConsolePrintf("- Completed reload, in %6.3f seconds\n", MonotonicSeconds() - m_ReloadStartTime);
    return true;
}

MonoManager::ReloadResult MonoManager::ReloadAssembly()
{
    ConsolePrintf("Begin MonoManager ReloadAssembly\n");
    m_ReloadStartTime = MonotonicSeconds();
    if (!m_AssemblyImages.empty())
        ErrorString("Reload Assembly may not be called multiple times in the player");

    m_CommonClasses = CommonScriptingClasses();
    GetScriptingMethodRegistry().Clear();
    GetScriptingTypeRegistry().Clear();

    LoadAssemblies(std::vector<bool>(2, false));
    std::vector<bool> engineOnly(2, false);
    engineOnly[kEngineAssembly] = true;
    const bool failed = LoadAssemblies(engineOnly);
    mono_gc_collect(mono_gc_max_generation());
    if (failed)
    {
        std::fill(m_AssemblyImages.begin(), m_AssemblyImages.end(), nullptr);
        m_CommonClasses = CommonScriptingClasses();
        return kReloadFailed;
    }
    return kReloadSucceeded;
}

bool MonoManager::LoadAssemblies(const std::vector<bool>& selection)
{
    bool failed = false;
    bool engineAssemblyAttempted = false;
    for (size_t i = 0; i < m_AssemblyNames.size() && i < selection.size(); ++i)
    {
        if (!selection[i])
        {
            if (i < m_AssemblyImages.size())
                m_AssemblyImages[i] = nullptr;
            continue;
        }
        if (m_AssemblyImages.size() <= i)
            m_AssemblyImages.resize(i + 1, nullptr);
        // The engine assemblies are never loaded twice.
        if (i <= kEditorAssembly && m_AssemblyImages[i])
            continue;
        if (i <= kEditorAssembly)
            engineAssemblyAttempted = true;
        if (!LoadAssembly(i))
        {
            LogMessage(("Loading script assembly \"" + ManagedRelativePath(m_AssemblyNames[i]) + "\" failed!").c_str(),
                       0, "Runtime/Mono/MonoManager", __LINE__, kModeEngineError, 0, 0);
            failed = true;
        }
    }
    if (engineAssemblyAttempted)
        CallStaticMethodByClassName("UnhandledExceptionHandler", "RegisterUECatcher", nullptr);
    return failed;
}

bool MonoManager::LoadAssembly(size_t index)
{
    const std::string relativePath = ManagedRelativePath(m_AssemblyNames[index]);
    m_AssemblyImages[index] = nullptr;
    const std::string fullPath = MonoFiles::MakeAbsolutePath(relativePath);
    std::string bytes;
    if (!MonoFiles::ReadWholeFile(bytes, fullPath))
        return false;

    MonoImageOpenStatus status = MONO_IMAGE_OK;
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
    m_AssemblyImages[index] = mono_assembly_get_image(assembly);
    return m_AssemblyImages[index] != nullptr;
}

void MonoManager::RebuildCommonClasses()
{
    FillCommonScriptingClasses(m_CommonClasses, *this);
    if (!m_CommonClasses.setProjectFolder)
        return;
    std::string folder = MonoFiles::GetBaseFolder();
    if (!folder.empty())
        folder += "/";
    ScriptingInvocation invocation(m_CommonClasses.setProjectFolder);
    invocation.Arguments().AddString(folder.c_str());
    invocation.Invoke();
}

MonoClass* MonoManager::GetEngineClass(const char* name, bool optional)
{
    MonoImage* image = GetEngineImage();
    MonoClass* klass = image ? mono_class_from_name(image, "OrvunEngine", name) : nullptr;
    if (!klass && !optional)
        ErrorString(FormatString("Mono Class %s couldn't be found! This might lead to random crashes later on!", name));
    return klass;
}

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
    MonoImage* image = nullptr;
    auto named = std::find(m_AssemblyNames.begin(), m_AssemblyNames.end(), assemblyName);
    if (named != m_AssemblyNames.end())
    {
        const size_t index = static_cast<size_t>(named - m_AssemblyNames.begin());
        image = index < m_AssemblyImages.size() ? m_AssemblyImages[index] : nullptr;
    }
    else if (MonoAssemblyName* parsed = mono_assembly_name_new(assemblyName.c_str()))
    {
        MonoAssembly* assembly = mono_assembly_loaded(parsed);
        image = assembly ? mono_assembly_get_image(assembly) : nullptr;
        mono_assembly_name_free(parsed);
    }
    return image ? mono_class_from_name(image, nameSpace, className) : nullptr;
}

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

MonoManager& GetMonoManager()
{
    return static_cast<MonoManager&>(GetScriptingManager());
}

MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetScriptingManagerPtr());
}

MonoMethod* FindEngineMethod(const char* className, const char* methodName)
{
    MonoManager& manager = GetMonoManager();
    for (const char* nameSpace : {"OrvunEngine", "OrvunEditor", "OrvunEditorInternal"})
        if (MonoClass* klass = manager.FindClass(nameSpace, className))
            return mono_class_get_method_from_name(klass, methodName, -1);
    return nullptr;
}
