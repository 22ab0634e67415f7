#pragma once
// The internal calls of the managed Terrain, TerrainData and Tree classes, registered by
// ConnectTerrain before the first managed call.

#include "Runtime/Mono/ScriptingRuntime.h"

void RegisterTerrainBindings();
// The table, for tests that check its names.
BindingTable GetTerrainBindings();
