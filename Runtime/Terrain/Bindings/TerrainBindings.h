#pragma once
// The internal calls of the managed Terrain, TerrainData, Tree and TerrainCollider classes, registered by
// ConnectTerrain before the first managed call.

#include "Runtime/Mono/ScriptingRuntime.h"

void RegisterTerrainBindings();
// The tables, for tests that check their names: Terrain's, Tree's and TerrainCollider's, and
// TerrainData's.
BindingTable GetTerrainBindings();
BindingTable GetTerrainDataBindings();
