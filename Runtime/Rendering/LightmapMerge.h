#pragma once
// An additive load's lightmaps join the current scene's: the loaded renderers' lightmap indices
// move past the lightmaps already there, the loaded list is appended to the current settings and
// the loaded settings object is destroyed.

class LoadAwakeQueue;

void MergeLightmaps(LoadAwakeQueue& queue);
