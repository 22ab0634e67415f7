#pragma once
// The internal calls of the managed AssetBundle and its two request classes.

void RegisterAssetBundleBindings();
