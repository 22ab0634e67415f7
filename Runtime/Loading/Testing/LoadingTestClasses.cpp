#include "Runtime/Loading/Testing/LoadingTestClasses.h"

void (*TestObjectHooks::onLoaded)(Object* object, int mode) = nullptr;
void (*TestObjectHooks::onLoadedOnWorkerThread)(Object* object) = nullptr;

namespace
{
void RegisterAbstractBases()
{
    Object::RegisterClass();
    ClassRegistry::RegisterClass(2, 0, "Component", 0, nullptr, true);
    ClassRegistry::RegisterClass(9, 0, "GameManager", 0, nullptr, true);
}
}  // namespace

void RegisterLoadingTestClasses()
{
    ClassRegistry::RegisterClassCallbacks(0, &RegisterAbstractBases, nullptr, nullptr, nullptr);
    ClassRegistry::RegisterClassCallbacks(TestAsset::kClassID, &TestAsset::RegisterClass, nullptr, nullptr, nullptr);
    ClassRegistry::RegisterClassCallbacks(TestComponent::kClassID, &TestComponent::RegisterClass, nullptr, nullptr,
                                          nullptr);
    ClassRegistry::RegisterClassCallbacks(TestManager::kClassID, &TestManager::RegisterClass, nullptr, nullptr, nullptr);
}
