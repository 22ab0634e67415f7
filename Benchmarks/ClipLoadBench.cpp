// Reading a stored clip of 200 rotation curves: compressed beside the same clip stored plain, and
// the plain read beside a memcpy of its bytes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
AnimationClip* NewClip()
{
    return static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

struct Scene
{
    // Everything NewClip relies on is started here, in order: the thread and its allocators first,
    // then the object system and its event manager, then the registered clip class, so
    // CreateObjectFromClassId is not called until all of it has run.
    Scene()
    {
        Thread::RecordMainThread();
        ThreadInitializeAllocators();
        Object::StaticInitialize();
        EventManager::StaticInitialize();
        RegisterListedClasses<AnimationClip>();
        ClassRegistry::InitializeAllClasses();
    }
};

void MakeScene()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; the function-local static keeps the start-up to one run.
    static Scene s_Scene;
}

// 200 rotation curves of 60 keys (a second at 60 frames).
dynamic_array<UInt8> StoredClip(bool compressed)
{
    AnimationClip* clip = NewClip();
    for (int curve = 0; curve < 200; ++curve)
    {
        QuaternionCurve record;
        record.path = "root/bone" + std::to_string(curve);
        for (int k = 0; k < 60; ++k)
        {
            // Curve 10 at key 5 has angle 0.15. Sine and cosine of one angle make a quaternion of
            // unit length, and the slope below is the derivative of that pair by the angle:
            // cosine, then minus sine.
            const float angle = 0.01f * float(k + curve);
            AnimationCurveQuat::Keyframe key(float(k) / 60.0f, Quaternionf(std::sin(angle), 0, 0, std::cos(angle)));
            key.inSlope = key.outSlope = Quaternionf(std::cos(angle), 0, 0, -std::sin(angle));
            record.curve.AddKey(key);
        }
        clip->GetRotationCurves().push_back(record);
    }
    // The curves are the same either way; this flag, set before the write, is the sole difference
    // between the two stored clips.
    clip->SetCompressed(compressed);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*clip, bytes, 0);
    DestroyObjectLocked(clip);
    return bytes;
}

void ReadStoredClip(benchmark::State& state, bool compressed)
{
    MakeScene();
    const dynamic_array<UInt8> bytes = StoredClip(compressed);
    for (auto _ : state)
    {
        // Creating and destroying the clip is timed with the read, so each pass fills a new object
        // and none accumulate.
        AnimationClip* clip = NewClip();
        ReadObjectFromMemory(*clip, bytes, 0);
        benchmark::DoNotOptimize(clip->GetRotationCurves().data());
        DestroyObjectLocked(clip);
    }
    // The bytes counted are the stored ones, so if the two forms differ in size, compare time per
    // iteration, not bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void ClipReadPlain(benchmark::State& state)
{
    ReadStoredClip(state, false);
}
BENCHMARK(ClipReadPlain);

void ClipReadCompressed(benchmark::State& state)
{
    ReadStoredClip(state, true);
}
BENCHMARK(ClipReadCompressed);

void ClipReadBaselineMemcpy(benchmark::State& state)
{
    MakeScene();
    const dynamic_array<UInt8> bytes = StoredClip(false);
    std::vector<UInt8> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so the memcpy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(ClipReadBaselineMemcpy);
}  // namespace

BENCHMARK_MAIN();
