#pragma once
// The internal calls of the managed Terrain, TerrainData and Tree classes, registered by
// ConnectTerrain before the first managed call.

#include "Runtime/Mono/ScriptingRuntime.h"

void RegisterTerrainBindings();
// The tables, for tests that check their names: Terrain's and Tree's, and TerrainData's.
BindingTable GetTerrainBindings();
BindingTable GetTerrainDataBindings();
