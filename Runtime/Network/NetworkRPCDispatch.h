#pragma once
// The script side of remote calls. Sending: find the method on the game object's scripts, check
// the supplied arguments against every declaring script's signature and pack them once, after
// the first declaring script's. Arriving: unpack the arguments in declared order and invoke the
// method on each declaring script, in component order. Only methods with the RPC attribute take
// part. Main thread only; every error is logged with the view as its object.

#include <cstdint>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/SystemAddress.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Network/NetworkViewID.h"

namespace Orvun
{
class Component;
class GameObject;
}
class MonoBehaviour;
class NetworkView;
struct ScriptingMethod;

// The longest text a call carries, in UTF-8 bytes, with room for the encoder's end.
constexpr int kMaxRPCStringBytes = 4096;

bool PackRPCParameters(Orvun::GameObject& gameObject, const char* name, NetKit::BitStream& stream,
                       MonoArray* arguments, const NetworkView* view);
bool PackRPCParametersForMethod(ScriptingMethod& method, NetKit::BitStream& stream, MonoArray* arguments,
                                const NetworkView* view, bool write);
// 1 found, 0 when this script does not declare it, -1 for an error.
int FindRPCMethod(Orvun::Component& component, const char* name, const NetworkView* view, ScriptingMethod*& method);
// The stream is positioned at the arguments; the time stamp is the sender's, in milliseconds.
bool InvokeRPCOnScripts(Orvun::GameObject& gameObject, const char* name, NetKit::BitStream& stream,
                        const NetKit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                        const NetworkView* view);
bool InvokeRPCMethod(MonoBehaviour& script, ScriptingMethod& method, NetKit::BitStream& stream,
                     const NetKit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                     const NetworkView* view);
bool IsSupportedRPCArrayElement(MonoClass* arrayClass);
// Cut to the last whole character within kMaxRPCStringBytes - 1 bytes, with an error when longer.
void WriteRPCString(NetKit::BitStream& stream, MonoString* string);
bool ReadRPCString(NetKit::BitStream& stream, MonoString*& string);
// A count of the monotonic clock's ticks (nanoseconds here) in nanoseconds.
uint64_t TicksToNanoseconds(uint64_t ticks);
