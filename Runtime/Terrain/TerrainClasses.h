#pragma once
// The terrain module joins the engine: AnnounceTerrainModule hands its class registrations
// (TerrainData, then Tree) to the engine's module list for programs that only need the classes
// (the tools, tests); ConnectTerrain does that for the player and registers the module's internal
// calls. Once, at start-up, before the engine starts.

void AnnounceTerrainModule();
void ConnectTerrain();
