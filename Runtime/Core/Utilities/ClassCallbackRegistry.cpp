#include "Runtime/Core/Utilities/ClassCallbackRegistry.h"

void RegisterAssetBundleClassCallbacks(ClassCallbackRegistry& registry, ClassCallback registerAssetBundle)
{
    registry.RegisterClassCallbacks(kAssetBundleClassID, registerAssetBundle, nullptr, nullptr, nullptr);
}
