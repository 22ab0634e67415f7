// The cost of crossing between native and managed code: one internal call (managed calling
// native) and one ScriptingInvocation (native calling managed), each beside a plain native call
// of the same shape.
//
// Ratios to read: BM_InternalCall / BM_PlainNativeCall and BM_ScriptingInvocation /
// BM_PlainNativeCall (all per call); BM_ManagedObjectToNative / BM_CachedPointerRead;
// BM_ScriptPositionReadWrite / BM_NativePositionReadWrite and BM_ScriptTranslateSelf /
// BM_NativeTranslateSelf (1,000 transforms a loop, the scripts' loop entered once);
// BM_BehaviourManagerUpdates / BM_DirectManagedUpdates (a frame of 1,000 script Updates through
// the engine beside one C# loop calling the same methods; BM_BehaviourManagerUpdatesAfterAChange
// the same frame after a behaviour joined or left); BM_OneArgumentMessage /
// BM_OneArgumentRuntimeInvoke (an engine message with an int delivered to its script handler,
// beside the runtime's invoke of the same handler with the same value).

#include <benchmark/benchmark.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <vector>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Transform.h"

namespace
{
constexpr int kCallsPerLoop = 1000;

__attribute__((noinline)) int PlainAdd(int a, int b)
{
    benchmark::ClobberMemory();
    return a + b;
}

int NativeAdd(int a, int b)
{
    return a + b;
}

const InternalCallEntry kBenchInternalCalls[] = {
    {"ScriptingBench.Calls::NativeAdd", reinterpret_cast<const void*>(NativeAdd)},
};

int Unbox(MonoObject* boxed)
{
    return *static_cast<int*>(mono_object_unbox(boxed));
}

void BM_PlainNativeCall(benchmark::State& state)
{
    int sum = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum = PlainAdd(sum, 1));
}
BENCHMARK(BM_PlainNativeCall);

// One managed loop of internal calls, less the same loop of managed calls, per call.
void BM_InternalCall(benchmark::State& state)
{
    ScriptingMethod* internalCalls =
        GetScriptingManager().GetScriptingMethodRegistry().GetMethod("ScriptingBench", "Calls", "InternalCalls");
    for (auto _ : state)
    {
        ScriptingInvocation invocation(internalCalls);
        invocation.Arguments().AddInt(kCallsPerLoop);
        benchmark::DoNotOptimize(Unbox(invocation.Invoke()));
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
BENCHMARK(BM_InternalCall);

void BM_ManagedCallLoop(benchmark::State& state)
{
    ScriptingMethod* managedCalls =
        GetScriptingManager().GetScriptingMethodRegistry().GetMethod("ScriptingBench", "Calls", "ManagedCalls");
    for (auto _ : state)
    {
        ScriptingInvocation invocation(managedCalls);
        invocation.Arguments().AddInt(kCallsPerLoop);
        benchmark::DoNotOptimize(Unbox(invocation.Invoke()));
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
BENCHMARK(BM_ManagedCallLoop);

void BM_ScriptingInvocation(benchmark::State& state)
{
    ScriptingMethod* add = GetScriptingManager().GetScriptingMethodRegistry().GetMethod("ScriptingBench", "Calls", "Add");
    int sum = 0;
    for (auto _ : state)
    {
        ScriptingInvocation invocation(add);
        invocation.Arguments().AddInt(sum);
        invocation.Arguments().AddInt(1);
        benchmark::DoNotOptimize(sum = Unbox(invocation.Invoke()));
    }
}
BENCHMARK(BM_ScriptingInvocation);

// What every binding pays to get its native object back: the cached pointer with its class test,
// beside reading the pointer alone.
void ConvertWrapper(benchmark::State& state, bool classChecked)
{
    Object* asset = CreateObjectFromClassId(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    MonoObject* wrapper = NativeObjectToManaged(asset);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(wrapper);
        benchmark::DoNotOptimize(classChecked ? ManagedObjectToNativeOrNull<TextAsset>(wrapper)
                                              : GetManagedCachedPtr(wrapper));
    }
    DestroyObjectLocked(asset);
}
void BM_CachedPointerRead(benchmark::State& state)
{
    ConvertWrapper(state, false);
}
BENCHMARK(BM_CachedPointerRead);
void BM_ManagedObjectToNative(benchmark::State& state)
{
    ConvertWrapper(state, true);
}
BENCHMARK(BM_ManagedObjectToNative);

constexpr int kTransformCount = 1000;

// Turned children of a turned, scaled parent, so that world placements go through the hierarchy.
struct TransformScene
{
    std::vector<Transform*> transforms;
    MonoArray* managed = nullptr;
    uint32_t handle = 0;

    TransformScene()
    {
        Transform* parent = Orvun::CreateGameObject("BenchParent", "Transform", nullptr)->GetTransform();
        parent->SetLocalRotation(EulerToQuaternion(Vector3f(0.3f, 0.7f, 0.0f)));
        parent->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
        managed = NewManagedArray(ClassIDToScriptingClass(Transform::kClassID), kTransformCount);
        handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(managed), true);
        for (int i = 0; i < kTransformCount; ++i)
        {
            Transform* transform = Orvun::CreateGameObject("BenchChild", "Transform", nullptr)->GetTransform();
            transform->SetParent(parent);
            transform->SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 0.001f * i, 0.0f)));
            transforms.push_back(transform);
            SetManagedObjectArrayElement(managed, i, NativeObjectToManaged(transform));
        }
    }
};

TransformScene& Scene()
{
    static TransformScene s_Scene;
    return s_Scene;
}

void RunScriptLoop(benchmark::State& state, const char* method)
{
    MonoArray* transforms = Scene().managed;
    ScriptingMethod* loop = GetScriptingManager().GetScriptingMethodRegistry().GetMethod("ScriptingBench", "Transforms",
                                                                                          method);
    for (auto _ : state)
    {
        ScriptingInvocation invocation(loop);
        invocation.Arguments().AddObject(reinterpret_cast<MonoObject*>(transforms));
        invocation.Invoke();
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}

void BM_NativePositionReadWrite(benchmark::State& state)
{
    const std::vector<Transform*>& transforms = Scene().transforms;
    const Vector3f step(0.001f, 0.0f, 0.0f);
    for (auto _ : state)
    {
        for (Transform* transform : transforms)
            transform->SetPosition(transform->GetPosition() + step);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_NativePositionReadWrite);

void BM_ScriptPositionReadWrite(benchmark::State& state)
{
    RunScriptLoop(state, "ReadAndWritePositions");
}
BENCHMARK(BM_ScriptPositionReadWrite);

// Translate in its own space is a position read, a direction turned by the world rotation and a
// position write.
void BM_NativeTranslateSelf(benchmark::State& state)
{
    const std::vector<Transform*>& transforms = Scene().transforms;
    const Vector3f step(0.0f, 0.0f, 0.001f);
    for (auto _ : state)
    {
        for (Transform* transform : transforms)
            transform->SetPosition(transform->GetPosition() + transform->TransformDirection(step));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_NativeTranslateSelf);

void BM_ScriptTranslateSelf(benchmark::State& state)
{
    RunScriptLoop(state, "TranslateSelf");
}
BENCHMARK(BM_ScriptTranslateSelf);

constexpr int kBehaviourCount = 1000;

// 1,000 game objects with one Ticker each, active, so that the behaviour manager updates them.
class Tickers
{
public:
    Tickers()
    {
        MonoClass* ticker = ScriptingHost::Manager().GetClassFromAssembly("Ticker", "ScriptingBench",
                                                                         "ScriptingBenchScripts.dll");
        for (int i = 0; i < kBehaviourCount && ticker; ++i)
        {
            Orvun::GameObject* gameObject = Orvun::CreateGameObject("Ticker", "Transform", nullptr);
            if (AddScriptComponent(*gameObject, ticker))
                ++m_Added;
            m_GameObjects.push_back(gameObject);
        }
    }
    ~Tickers()
    {
        for (Orvun::GameObject* gameObject : m_GameObjects)
            Orvun::DestroyObjectWithChecks(gameObject);
    }
    bool Complete() const { return m_Added == kBehaviourCount; }

private:
    std::vector<Orvun::GameObject*> m_GameObjects;
    int m_Added = 0;
};

void BM_BehaviourManagerUpdates(benchmark::State& state)
{
    Tickers tickers;
    if (!tickers.Complete())
    {
        state.SkipWithError("the Ticker behaviours could not be added");
        return;
    }
    BaseBehaviourManager& manager = *GetBehaviourManager();
    for (auto _ : state)
        manager.Update();
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_BehaviourManagerUpdates);

// The same frame when a behaviour joined or left since the last one, so that the manager walks
// its members again instead of repeating the last walk's calls.
void BM_BehaviourManagerUpdatesAfterAChange(benchmark::State& state)
{
    Tickers tickers;
    MonoClass* ticker = ScriptingHost::Manager().GetClassFromAssembly("Ticker", "ScriptingBench",
                                                                     "ScriptingBenchScripts.dll");
    Orvun::GameObject* toggled = Orvun::CreateGameObject("Toggled", "Transform", nullptr);
    MonoBehaviour* extra = ticker ? AddScriptComponent(*toggled, ticker) : nullptr;
    if (!tickers.Complete() || !extra)
    {
        state.SkipWithError("the Ticker behaviours could not be added");
        Orvun::DestroyObjectWithChecks(toggled);
        return;
    }
    BaseBehaviourManager& manager = *GetBehaviourManager();
    for (auto _ : state)
    {
        extra->SetEnabled(!extra->GetEnabled());
        manager.Update();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
    Orvun::DestroyObjectWithChecks(toggled);
}
BENCHMARK(BM_BehaviourManagerUpdatesAfterAChange);

void BM_DirectManagedUpdates(benchmark::State& state)
{
    Tickers tickers;
    if (!tickers.Complete())
    {
        state.SkipWithError("the Ticker behaviours could not be added");
        return;
    }
    // Start once through the engine, as a real frame would, so that only Update runs below.
    GetBehaviourManager()->Update();
    ScriptingMethod* updateAll =
        GetScriptingManager().GetScriptingMethodRegistry().GetMethod("ScriptingBench", "Ticker", "UpdateAllDirectly");
    for (auto _ : state)
    {
        ScriptingInvocation invocation(updateAll);
        benchmark::DoNotOptimize(invocation.Invoke());
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_DirectManagedUpdates);

void DeliverLevels(benchmark::State& state, bool throughMessage)
{
    MonoClass* listener = ScriptingHost::Manager().GetClassFromAssembly("LevelListener", "ScriptingBench",
                                                                       "ScriptingBenchScripts.dll");
    Orvun::GameObject* gameObject = Orvun::CreateGameObject("Listener", "Transform", nullptr);
    MonoBehaviour* behaviour = listener ? AddScriptComponent(*gameObject, listener) : nullptr;
    ScriptingMethod* handler = behaviour ? behaviour->FindMethod("OnLevelWasLoaded") : nullptr;
    if (!handler)
    {
        state.SkipWithError("the LevelListener behaviour could not be added");
        Orvun::DestroyObjectWithChecks(gameObject);
        return;
    }
    int level = 1;
    MonoObject* boxed = mono_value_box(mono_domain_get(), mono_get_int32_class(), &level);
    uint32_t handle = mono_gchandle_new(boxed, true);
    for (auto _ : state)
    {
        if (throughMessage)
        {
            MessageData data = MessageData::FromInt(level);
            gameObject->SendMessage(kOnLevelWasLoadedMessage, data);
        }
        else
        {
            MonoObject* exception = nullptr;
            benchmark::DoNotOptimize(behaviour->CallMethod(handler, boxed, &exception));
        }
    }
    mono_gchandle_free(handle);
    Orvun::DestroyObjectWithChecks(gameObject);
}

void BM_OneArgumentMessage(benchmark::State& state)
{
    DeliverLevels(state, true);
}
BENCHMARK(BM_OneArgumentMessage);

void BM_OneArgumentRuntimeInvoke(benchmark::State& state)
{
    DeliverLevels(state, false);
}
BENCHMARK(BM_OneArgumentRuntimeInvoke);
}

int main(int argc, char** argv)
{
    AddInternalCalls(kBenchInternalCalls, 1);
    return RunBenchmarksInScriptingHost(argc, argv, "ScriptingBenchScripts.dll");
}
