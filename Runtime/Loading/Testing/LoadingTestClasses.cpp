/*
 * Holds the static test hooks and records the registration callbacks of the test classes and their
 * bases; the classes themselves get registered when the registry runs those callbacks.
 */
#include "Runtime/Loading/Testing/LoadingTestClasses.h"

#include "Runtime/Objects/ClassRegistration.h"

void (*TestObjectHooks::onLoaded)(Object* object, int mode) = nullptr;
void (*TestObjectHooks::onLoadedOnWorkerThread)(Object* object) = nullptr;
bool TestObjectHooks::recordLife = true;

namespace
{
void RegisterAbstractBases()
{
    RegisterListedClass<Object>();
    // Size 0 and no producer function, because these two serve just as parents of TestComponent
    // and TestManager.
    ClassRegistry::RegisterClass(ClassID::Component, ClassID::Object, "Component", 0, nullptr, true);
    ClassRegistry::RegisterClass(ClassID::GameManager, ClassID::Object, "GameManager", 0, nullptr, true);
}
}  // namespace

void RegisterLoadingTestClasses()
{
    // One callback under ID 0 registers all three bases, whose IDs the test classes name as their
    // parents.
    ClassRegistry::RegisterClassCallbacks(0, &RegisterAbstractBases, nullptr, nullptr, nullptr);
    ClassRegistry::RegisterClassCallbacks(TestAsset::kClassID, &TestAsset::RegisterClass, nullptr, nullptr, nullptr);
    ClassRegistry::RegisterClassCallbacks(TestComponent::kClassID, &TestComponent::RegisterClass, nullptr, nullptr,
                                          nullptr);
    ClassRegistry::RegisterClassCallbacks(TestManager::kClassID, &TestManager::RegisterClass, nullptr, nullptr, nullptr);
    ClassRegistry::RegisterClassCallbacks(TestAssetUser::kClassID, &TestAssetUser::RegisterClass, nullptr, nullptr,
                                          nullptr);
}
