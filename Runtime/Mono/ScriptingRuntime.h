#pragma once
// Start-up and shut-down of the embedded script runtime, and the internal calls through which
// managed code reaches the engine.

#include <cstddef>
#include <string>
#include <vector>

struct InternalCallEntry
{
    const char* name; // "Namespace.Class::Method"
    const void* function;
};

// A module's run of entries, as it registers them and as tests check their names.
struct BindingTable
{
    const InternalCallEntry* entries;
    size_t count;
};

// A binding function as an entry's function.
template <class Function>
const void* BindingFunction(Function function)
{
    return reinterpret_cast<const void*>(function);
}

// Modules hand in their internal calls before the runtime starts: an internal call used before
// it is registered fails with a misleading runtime message, so all are registered at start-up,
// before the first managed call. The entries must outlive the call.
// They are called directly, without the runtime's switch into its garbage-collection-safe state
// (which costs some 200 ns a call here): bindings read managed objects in place and return
// promptly, and the runtime suspends a thread that is inside one preemptively when it collects.
void AddInternalCalls(const InternalCallEntry* entries, size_t count);
// For the script bridge's own bindings, which the start-up registers itself.
void RegisterInternalCallList(const InternalCallEntry* entries, size_t count);

// folders: the assembly folders (the engine passes its "Managed" folder); configFolder is printed
// only, as the class libraries and their configuration come from the installed runtime. The
// runtime can be started once per process.
bool InitializeScriptingRuntime(const std::vector<std::string>& folders, const std::string& configFolder);
void CleanupScriptingRuntime();
bool IsScriptingRuntimeInitialized();
// A full collection of the managed heap; nothing before the runtime starts.
void CollectManagedGarbage();

// The runtime's platform-assembly callback: true when the image's folder is an assembly folder.
int IsPlatformAssembly(const char* path);
