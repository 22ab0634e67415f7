#pragma once
// The internal calls of the managed navigation classes (NavMeshAgent, NavMesh, NavMeshPath,
// OffMeshLinkData, OffMeshLink, NavMeshObstacle), registered by ConnectNavigation before the first
// managed call.

#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingTypes.h"

struct NavMeshPathData;

// The navigation module joins the player: its classes, as AnnounceNavigationClasses hands them
// in, and its bindings. Once, at start-up, before the engine starts.
void ConnectNavigation();

// The tables in registration order, for tests that check their names.
BindingTable GetNavMeshAgentBindings();
BindingTable GetNavMeshBindings();

// The record a managed NavMeshPath argument owns: a null path raises a NullReferenceException
// "(null)", a destroyed one (its record freed) a NullReferenceException saying so.
NavMeshPathData& PathArgument(MonoObject* path);
