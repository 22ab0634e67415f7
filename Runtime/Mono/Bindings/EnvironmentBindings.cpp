/*
 * Answers two calls of the core library's Environment class. The host name is one managed string,
 * made on the first request and kept alive by a collector handle; the socket security setting is
 * an atomic flag that native code sets and both sides read.
 */
#include "Runtime/Mono/Bindings/EnvironmentBindings.h"

#include <mono/metadata/object.h>

#include <atomic>
#include <iterator>

#include "Runtime/Mono/ScriptingInternalCalls.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
// On until native code turns it off.
std::atomic<bool> s_SocketSecurityEnabled{true};
// The string moves with the collector: a handle, never its address, is kept.
uint32_t s_EmbeddingHostNameHandle = 0;

const InternalCallEntry kEnvironmentBindings[] = {
    {"System.Environment::get_EmbeddingHostName", BindingFunction(Environment_get_EmbeddingHostName)},
    {"System.Environment::get_SocketSecurityEnabled", BindingFunction(Environment_get_SocketSecurityEnabled)},
};
}  // namespace

MonoString* Environment_get_EmbeddingHostName()
{
    // Handle 0 means that no string exists yet. The handle is strong but not pinned, so the string
    // stays alive yet may move, and its address is asked for anew on each call.
    if (!s_EmbeddingHostNameHandle)
        s_EmbeddingHostNameHandle = mono_gchandle_new(reinterpret_cast<MonoObject*>(NewManagedStringOrEmpty("mono")), false);
    return reinterpret_cast<MonoString*>(mono_gchandle_get_target(s_EmbeddingHostNameHandle));
}

MonoBoolean Environment_get_SocketSecurityEnabled()
{
    return GetSocketSecurityEnabled();
}

bool GetSocketSecurityEnabled()
{
    return s_SocketSecurityEnabled.load();
}

void SetSocketSecurityEnabled(bool enabled)
{
    s_SocketSecurityEnabled.store(enabled);
}

void RegisterEnvironmentBindings()
{
    RegisterInternalCallList(kEnvironmentBindings, std::size(kEnvironmentBindings));
}
