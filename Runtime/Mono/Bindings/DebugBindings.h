#pragma once
// The internal calls behind the managed Debug and TextAsset classes.

void RegisterDebugBindings();
void RegisterTextAssetBindings();
