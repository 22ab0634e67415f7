#pragma once
// The state of a view that observes a script: the script's "OnSerializeNetworkView" packs or
// unpacks it through a managed BitStream that points at the packer only for the call.

namespace Orvun
{
class Component;
}
class NetworkValuePacker;
struct NetworkMessageInfo;

// The script is a MonoBehaviour; nothing happens unless its game object is active, it has its
// instance and its class declares the method.
void SerializeScriptState(Orvun::Component& script, NetworkValuePacker& packer, const NetworkMessageInfo& info);
