#pragma once
// The script runtime's part of the unused-asset collection: the engine objects the scripts can
// still reach, and the last call a script gets before it is deleted.

void InstallUnusedAssetsScriptHooks();
void RemoveUnusedAssetsScriptHooks();
