#pragma once
// The class registry's registration step as the core sees it: the object model implements it, the
// core's own classes announce their callbacks through it.

typedef void (*ClassCallback)();

class ClassCallbackRegistry
{
public:
    virtual ~ClassCallbackRegistry() = default;
    virtual void RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initialize,
                                        ClassCallback initializeAfterGraphics, ClassCallback cleanup) = 0;
};

constexpr int kAssetBundleClassID = 142;

// The asset bundle has only a registration callback (it lives with the loading code).
void RegisterAssetBundleClassCallbacks(ClassCallbackRegistry& registry, ClassCallback registerAssetBundle);
