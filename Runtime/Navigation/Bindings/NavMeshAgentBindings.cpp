// The internal calls of OrvunEngine.NavMeshAgent: each converts the wrapper and its arguments and
// reads one field of the agent or calls one of its operations. A path argument is checked before
// the receiver, so a null path reports "(null)" even on a destroyed agent.

#include <iterator>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Navigation/Bindings/NavigationBindings.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"

namespace
{
// Each call converts the wrapper anew through here and keeps no pointer to the agent between
// calls.
NavMeshAgent& Agent(MonoObject* self) { return *ManagedObjectToNative<NavMeshAgent>(self); }

// Vectors cross by address, in and out, and are read or written without a null check, so the
// caller must pass the address of a real variable.
bool NavMeshAgent_SetDestination(MonoObject* self, const Vector3f* target) { return Agent(self).SetDestination(*target); }
// Every vector getter writes the caller's variable, with the agent's fallback when it is not placed.
void NavMeshAgent_get_destination(MonoObject* self, Vector3f* value) { *value = Agent(self).GetDestination(); }
// Runs the same operation as the SetDestination call but drops its result: a script that assigns
// the property is not told whether the request was accepted, while one that calls the method is.
void NavMeshAgent_set_destination(MonoObject* self, const Vector3f* value) { Agent(self).SetDestination(*value); }
float NavMeshAgent_get_stoppingDistance(MonoObject* self) { return Agent(self).GetStoppingDistance(); }
void NavMeshAgent_set_stoppingDistance(MonoObject* self, float value) { Agent(self).SetStoppingDistance(value); }
void NavMeshAgent_get_velocity(MonoObject* self, Vector3f* value) { *value = Agent(self).GetVelocity(); }
void NavMeshAgent_set_velocity(MonoObject* self, const Vector3f* value) { Agent(self).SetVelocity(*value); }
void NavMeshAgent_get_nextPosition(MonoObject* self, Vector3f* value) { *value = Agent(self).GetNextPosition(); }
void NavMeshAgent_set_nextPosition(MonoObject* self, const Vector3f* value) { Agent(self).SetNextPosition(*value); }
// This and the desired velocity are results of the agent's steering, so they have a getter and no
// setter, unlike the velocity and next position above.
void NavMeshAgent_get_steeringTarget(MonoObject* self, Vector3f* value) { *value = Agent(self).GetSteeringTarget(); }
void NavMeshAgent_get_desiredVelocity(MonoObject* self, Vector3f* value) { *value = Agent(self).GetDesiredVelocity(); }
float NavMeshAgent_get_remainingDistance(MonoObject* self) { return Agent(self).GetRemainingDistance(); }
float NavMeshAgent_get_baseOffset(MonoObject* self) { return Agent(self).GetBaseOffset(); }
void NavMeshAgent_set_baseOffset(MonoObject* self, float value) { Agent(self).SetBaseOffset(value); }
bool NavMeshAgent_get_isOnOffMeshLink(MonoObject* self) { return Agent(self).IsOnOffMeshLink(); }
void NavMeshAgent_ActivateCurrentOffMeshLink(MonoObject* self, bool activated)
{
    Agent(self).ActivateCurrentOffMeshLink(activated);
}
// Built in the caller's return slot; all zero when there is no link.
OffMeshLinkData NavMeshAgent_GetCurrentOffMeshLinkDataInternal(MonoObject* self)
{
    // Returned by value, unlike the vectors, and internal calls do no marshalling, so the native
    // struct must keep the same layout as the managed one.
    return Agent(self).GetCurrentOffMeshLinkData();
}
OffMeshLinkData NavMeshAgent_GetNextOffMeshLinkDataInternal(MonoObject* self)
{
    // The same form as the current link's call, for the link still ahead; the layout rule holds
    // here too.
    return Agent(self).GetNextOffMeshLinkData();
}
void NavMeshAgent_CompleteOffMeshLink(MonoObject* self) { Agent(self).CompleteOffMeshLink(); }
bool NavMeshAgent_get_autoTraverseOffMeshLink(MonoObject* self) { return Agent(self).GetAutoTraverseOffMeshLink(); }
void NavMeshAgent_set_autoTraverseOffMeshLink(MonoObject* self, bool on) { Agent(self).SetAutoTraverseOffMeshLink(on); }
bool NavMeshAgent_get_autoBraking(MonoObject* self) { return Agent(self).GetAutoBraking(); }
void NavMeshAgent_set_autoBraking(MonoObject* self, bool on) { Agent(self).SetAutoBraking(on); }
bool NavMeshAgent_get_autoRepath(MonoObject* self) { return Agent(self).GetAutoRepath(); }
void NavMeshAgent_set_autoRepath(MonoObject* self, bool on) { Agent(self).SetAutoRepath(on); }
bool NavMeshAgent_get_hasPath(MonoObject* self) { return Agent(self).HasPath(); }
bool NavMeshAgent_get_pathPending(MonoObject* self) { return Agent(self).IsPathPending(); }
bool NavMeshAgent_get_isPathStale(MonoObject* self) { return Agent(self).IsPathStale(); }
// Crosses as a bare integer, so its values must stay in step with the script side's enumeration.
int NavMeshAgent_get_pathStatus(MonoObject* self) { return Agent(self).GetPathStatus(); }
void NavMeshAgent_get_pathEndPosition(MonoObject* self, Vector3f* value) { *value = Agent(self).GetPathEndPosition(); }
// Hands back the agent's verdict, while Move below returns nothing, so a script can learn of
// failure only from the warp.
bool NavMeshAgent_Warp(MonoObject* self, const Vector3f* position) { return Agent(self).Warp(*position); }
void NavMeshAgent_Move(MonoObject* self, const Vector3f* offset) { Agent(self).Move(*offset); }
void NavMeshAgent_Stop(MonoObject* self, bool stopUpdates) { Agent(self).Stop(stopUpdates); }
void NavMeshAgent_Resume(MonoObject* self) { Agent(self).Resume(); }
void NavMeshAgent_ResetPath(MonoObject* self) { Agent(self).ResetPath(); }

bool NavMeshAgent_SetPath(MonoObject* self, MonoObject* path)
{
    // Kept as its own statement because the order matters: written as one expression, C++17 would
    // evaluate the receiver before the argument, and a destroyed agent would be reported ahead of
    // a null path.
    const NavMeshPathData& record = PathArgument(path);
    return Agent(self).SetPath(record);
}
void NavMeshAgent_CopyPathTo(MonoObject* self, MonoObject* path)
{
    // Taken by non-const reference, since the agent writes its path into the caller's object. The
    // script passes an existing path to fill, and no new one is created here.
    NavMeshPathData& record = PathArgument(path);
    Agent(self).CopyPathTo(record);
}
// The script's name and the agent's differ here: the table must carry FindClosestEdge, whatever
// the native operation is called. The result goes into the caller's hit, and the returned bool is
// the agent's own.
bool NavMeshAgent_FindClosestEdge(MonoObject* self, NavMeshHit* hit) { return Agent(self).DistanceToEdge(*hit); }
bool NavMeshAgent_Raycast(MonoObject* self, const Vector3f* target, NavMeshHit* hit)
{
    // The hit is the caller's variable, filled through a reference as in FindClosestEdge.
    return Agent(self).Raycast(*target, *hit);
}
bool NavMeshAgent_CalculatePathInternal(MonoObject* self, const Vector3f* target, MonoObject* path)
{
    NavMeshPathData& record = PathArgument(path);
    // The agent returns a number and the script gets a bool: 3 gives true, while 0 or a negative
    // number gives false. The record is filled in place, so the number itself is lost to the
    // script.
    return Agent(self).CalculatePolygonPath(*target, record) > 0;
}
bool NavMeshAgent_SamplePathPosition(MonoObject* self, int passableMask, float maxDistance, NavMeshHit* hit)
{
    // The cast keeps the bits of the mask: a script's -1 becomes 0xFFFFFFFF, with every layer's
    // bit set.
    return Agent(self).SamplePathPosition(static_cast<uint32_t>(passableMask), maxDistance, *hit);
}
// The layer is compared unsigned: a negative one is out of bounds too.
void NavMeshAgent_SetLayerCost(MonoObject* self, int layer, float cost)
{
    // A layer of -1 arrives as 4294967295, so a single upper bound covers both ends of the range.
    Agent(self).SetLayerCost(static_cast<unsigned>(layer), cost);
}
// Uses the setter's cast, so both calls see a bad layer as the same number.
float NavMeshAgent_GetLayerCost(MonoObject* self, int layer) { return Agent(self).GetLayerCost(static_cast<unsigned>(layer)); }
// A mask with the top bit set reaches the script as a negative number, all bits as -1. The
// setter's cast turns it back into the same bits, so reading and then writing the mask changes
// nothing.
int NavMeshAgent_get_walkableMask(MonoObject* self) { return static_cast<int>(Agent(self).GetWalkableMask()); }
void NavMeshAgent_set_walkableMask(MonoObject* self, int mask) { Agent(self).SetWalkableMask(static_cast<uint32_t>(mask)); }
// From here to the avoidance priority, values pass straight through in both directions. No range
// is checked at this level, so any limit has to be applied by the agent, and a new property of
// this kind needs only its two forwarders and their table entries.
float NavMeshAgent_get_speed(MonoObject* self) { return Agent(self).GetSpeed(); }
void NavMeshAgent_set_speed(MonoObject* self, float value) { Agent(self).SetSpeed(value); }
float NavMeshAgent_get_angularSpeed(MonoObject* self) { return Agent(self).GetAngularSpeed(); }
void NavMeshAgent_set_angularSpeed(MonoObject* self, float value) { Agent(self).SetAngularSpeed(value); }
float NavMeshAgent_get_acceleration(MonoObject* self) { return Agent(self).GetAcceleration(); }
void NavMeshAgent_set_acceleration(MonoObject* self, float value) { Agent(self).SetAcceleration(value); }
bool NavMeshAgent_get_updatePosition(MonoObject* self) { return Agent(self).GetUpdatePosition(); }
void NavMeshAgent_set_updatePosition(MonoObject* self, bool on) { Agent(self).SetUpdatePosition(on); }
bool NavMeshAgent_get_updateRotation(MonoObject* self) { return Agent(self).GetUpdateRotation(); }
void NavMeshAgent_set_updateRotation(MonoObject* self, bool on) { Agent(self).SetUpdateRotation(on); }
float NavMeshAgent_get_radius(MonoObject* self) { return Agent(self).GetRadius(); }
void NavMeshAgent_set_radius(MonoObject* self, float value) { Agent(self).SetRadius(value); }
float NavMeshAgent_get_height(MonoObject* self) { return Agent(self).GetHeight(); }
void NavMeshAgent_set_height(MonoObject* self, float value) { Agent(self).SetHeight(value); }
int NavMeshAgent_get_obstacleAvoidanceType(MonoObject* self) { return Agent(self).GetObstacleAvoidanceType(); }
// The type comes in as a plain integer and is not checked against the known kinds before the agent
// gets it.
void NavMeshAgent_set_obstacleAvoidanceType(MonoObject* self, int type) { Agent(self).SetObstacleAvoidanceType(type); }
int NavMeshAgent_get_avoidancePriority(MonoObject* self) { return Agent(self).GetAvoidancePriority(); }
void NavMeshAgent_set_avoidancePriority(MonoObject* self, int value) { Agent(self).SetAvoidancePriority(value); }

// Joins the class prefix to the script's name and pastes the function's name: AGENT("get_speed",
// get_speed) gives "OrvunEngine.NavMeshAgent::get_speed" bound to NavMeshAgent_get_speed. The two
// arguments differ where a call takes a Vector3f pointer: the script's name then starts with
// INTERNAL_get_ or INTERNAL_set_ for a property and INTERNAL_CALL_ for a method, while the
// function here goes without that prefix.
#define AGENT(name, function) {"OrvunEngine.NavMeshAgent::" name, BindingFunction(NavMeshAgent_##function)}
// In the order of the agent's table.
const InternalCallEntry kNavMeshAgentBindings[] = {
    AGENT("INTERNAL_CALL_SetDestination", SetDestination),
    AGENT("INTERNAL_get_destination", get_destination),
    AGENT("INTERNAL_set_destination", set_destination),
    AGENT("get_stoppingDistance", get_stoppingDistance),
    AGENT("set_stoppingDistance", set_stoppingDistance),
    AGENT("INTERNAL_get_velocity", get_velocity),
    AGENT("INTERNAL_set_velocity", set_velocity),
    AGENT("INTERNAL_get_nextPosition", get_nextPosition),
    AGENT("INTERNAL_set_nextPosition", set_nextPosition),
    AGENT("INTERNAL_get_steeringTarget", get_steeringTarget),
    AGENT("INTERNAL_get_desiredVelocity", get_desiredVelocity),
    AGENT("get_remainingDistance", get_remainingDistance),
    AGENT("get_baseOffset", get_baseOffset),
    AGENT("set_baseOffset", set_baseOffset),
    AGENT("get_isOnOffMeshLink", get_isOnOffMeshLink),
    AGENT("ActivateCurrentOffMeshLink", ActivateCurrentOffMeshLink),
    AGENT("GetCurrentOffMeshLinkDataInternal", GetCurrentOffMeshLinkDataInternal),
    AGENT("GetNextOffMeshLinkDataInternal", GetNextOffMeshLinkDataInternal),
    AGENT("CompleteOffMeshLink", CompleteOffMeshLink),
    AGENT("get_autoTraverseOffMeshLink", get_autoTraverseOffMeshLink),
    AGENT("set_autoTraverseOffMeshLink", set_autoTraverseOffMeshLink),
    AGENT("get_autoBraking", get_autoBraking),
    AGENT("set_autoBraking", set_autoBraking),
    AGENT("get_autoRepath", get_autoRepath),
    AGENT("set_autoRepath", set_autoRepath),
    AGENT("get_hasPath", get_hasPath),
    AGENT("get_pathPending", get_pathPending),
    AGENT("get_isPathStale", get_isPathStale),
    AGENT("get_pathStatus", get_pathStatus),
    AGENT("INTERNAL_get_pathEndPosition", get_pathEndPosition),
    AGENT("INTERNAL_CALL_Warp", Warp),
    AGENT("INTERNAL_CALL_Move", Move),
    AGENT("Stop", Stop),
    AGENT("Resume", Resume),
    AGENT("ResetPath", ResetPath),
    AGENT("SetPath", SetPath),
    AGENT("CopyPathTo", CopyPathTo),
    AGENT("FindClosestEdge", FindClosestEdge),
    AGENT("INTERNAL_CALL_Raycast", Raycast),
    AGENT("INTERNAL_CALL_CalculatePathInternal", CalculatePathInternal),
    AGENT("SamplePathPosition", SamplePathPosition),
    AGENT("SetLayerCost", SetLayerCost),
    AGENT("GetLayerCost", GetLayerCost),
    AGENT("get_walkableMask", get_walkableMask),
    AGENT("set_walkableMask", set_walkableMask),
    AGENT("get_speed", get_speed),
    AGENT("set_speed", set_speed),
    AGENT("get_angularSpeed", get_angularSpeed),
    AGENT("set_angularSpeed", set_angularSpeed),
    AGENT("get_acceleration", get_acceleration),
    AGENT("set_acceleration", set_acceleration),
    AGENT("get_updatePosition", get_updatePosition),
    AGENT("set_updatePosition", set_updatePosition),
    AGENT("get_updateRotation", get_updateRotation),
    AGENT("set_updateRotation", set_updateRotation),
    AGENT("get_radius", get_radius),
    AGENT("set_radius", set_radius),
    AGENT("get_height", get_height),
    AGENT("set_height", set_height),
    AGENT("get_obstacleAvoidanceType", get_obstacleAvoidanceType),
    AGENT("set_obstacleAvoidanceType", set_obstacleAvoidanceType),
    AGENT("get_avoidancePriority", get_avoidancePriority),
    AGENT("set_avoidancePriority", set_avoidancePriority),
};
#undef AGENT
// Catches an entry lost or added by accident, but not a misspelt name or two functions swapped,
// which still compile. Adding a call means raising the number here as well.
static_assert(std::size(kNavMeshAgentBindings) == 63, "the agent's 63 calls");
}  // namespace

// The only way to the table from outside, as the array and its functions are local to this file.
// The array is static, so the pointer handed out stays valid while the program runs.
BindingTable GetNavMeshAgentBindings() { return {kNavMeshAgentBindings, std::size(kNavMeshAgentBindings)}; }
