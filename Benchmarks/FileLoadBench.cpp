// Loading a serialized file of 10,000 small objects through the persistent manager, on demand on
// the main thread and as one batch on a loading thread, beside the baseline of reading the same
// bytes with the file layer in the same run. Objects per second are the items processed. The
// argument 1 keeps the test class's record of each repair and awakening (two small vectors an
// object, grown as it is awakened); 0 leaves that test-side work out, the engine's work unchanged.
// Each round first unloads every object on the main thread, which leaves their memory in that
// thread's caches: loading on demand finds it there, the loading thread on another core does not.
// The second argument 1 evicts it first, so both ways start from memory no core holds.
// Beside them, the same objects made without reading the file: the part of loading that does not
// depend on how the bytes are read.
// The loading-thread case also reports its two parts: the thread's read (asked for and waited on)
// and the main thread's integration of what it read.

#include <benchmark/benchmark.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/FileCacherWrite.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/SerializedFileWriter.h"
#include "Runtime/Loading/Testing/LoadingTestClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Testing/TempFolder.h"

namespace
{
constexpr int kObjectCount = 10000;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

void UnloadAllObjects()
{
    std::vector<Object*> live;
    for (const auto& entry : *GetInstanceIdMap())
        live.push_back(entry.second);
    for (Object* object : live)
        DestroyObjectLocked(object);
}

// The object model, a manager and the written file, made once for the whole run.
struct LoadFixture
{
    TempFolder folder{"bench"};
    std::string path;
    size_t fileSize = 0;
    std::vector<int> ids;

    LoadFixture()
    {
        path = folder / "objects.assets";
        // A player always runs other threads, so the C library's allocator takes its locked paths;
        // until a process starts its first thread it skips them. One thread started here puts
        // every case, the on-demand ones included, under the same conditions.
        std::thread([] {}).join();
        Object::StaticInitialize();
        EventManager::StaticInitialize();
        RegisterLoadingTestClasses();
        ClassRegistry::InitializeAllClasses();
        InitializeConversionTables();
        PersistentManager& manager = *ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
        std::vector<Object*> objects;
        for (int pathID = 1; pathID <= kObjectCount; ++pathID)
        {
            const int id = manager.InstanceIdForPathAndPathId(path, pathID);
            TestAsset* asset = static_cast<TestAsset*>(
                CreateObjectFromClassId(TestAsset::kClassID, id, kMemBaseObject, kCreateObjectDefault));
            asset->m_Value = pathID;
            asset->m_Name = "object " + std::to_string(pathID);
            asset->m_Values = {pathID, pathID + 1};
            asset->m_Other = PPtr<Object>(manager.InstanceIdForPathAndPathId(path, pathID % kObjectCount + 1));
            objects.push_back(asset);
            ids.push_back(id);
        }
        FileCacherWrite sink(path, kFileCacheBlockSize);
        SerializedFileWriter(manager, 9).WriteFile(path, objects, sink);
        UnloadAllObjects();
        fileSize = static_cast<size_t>(GetFileLength(path));
    }
    ~LoadFixture()
    {
        UnloadAllObjects();
        DeletePersistentManager();
    }
};

LoadFixture& Fixture()
{
    static LoadFixture fixture;
    return fixture;
}

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Fixture().fileSize));
}

// Writing this much pushes what the main thread touched out of its core's caches.
void EvictCaches()
{
    static std::vector<UInt8> scratch(64 << 20);
    static UInt8 fill = 0;
    std::fill(scratch.begin(), scratch.end(), ++fill);
    benchmark::ClobberMemory();
}

// A closed file and no objects in memory; with the second argument 1, nothing of the unloaded
// objects left in the main thread's caches either, so neither way of loading finds them there.
void ClearObjects(const benchmark::State& state)
{
    TestObjectHooks::recordLife = state.range(0) != 0;
    UnloadAllObjects();
    GetPersistentManager()->CloseFile(Fixture().path);
    if (state.range(1) != 0)
        EvictCaches();
}

void StartRound(benchmark::State& state)
{
    state.PauseTiming();
    ClearObjects(state);
    state.ResumeTiming();
}

void BM_LoadOnDemand(benchmark::State& state)
{
    LoadFixture& fixture = Fixture();
    for (auto _ : state)
    {
        StartRound(state);
        for (int id : fixture.ids)
            benchmark::DoNotOptimize(ReadObjectByInstanceId(id));
    }
    Report(state);
}
BENCHMARK(BM_LoadOnDemand)->Args({1, 0})->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

// The player's loading thread lives as long as the player and sleeps between requests; this one
// does the same, so no round pays for starting a thread or for its first touch of the allocator.
class LoadingThread
{
public:
    LoadingThread() : m_Thread([this] { Run(); }) {}
    ~LoadingThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }
    // Loads the whole file on this thread and returns when it has handed every object over.
    void LoadWholeFile(const std::string& path)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Path = &path;
        m_Wake.notify_all();
        m_Wake.wait(lock, [this] { return m_Path == nullptr; });
    }

private:
    void Run()
    {
        pthread_setname_np(pthread_self(), "LoadingBench");
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Quit || m_Path != nullptr; });
            if (m_Quit)
                return;
            std::vector<int> ids;
            GetPersistentManager()->LoadWholeFileThreaded(*m_Path, nullptr, ids, false, nullptr);
            m_Path = nullptr;
            m_Wake.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    const std::string* m_Path = nullptr;
    bool m_Quit = false;
    std::thread m_Thread;
};

void BM_LoadWholeFileOnLoadingThread(benchmark::State& state)
{
    LoadFixture& fixture = Fixture();
    static LoadingThread loader;
    // One untimed round first, as a player's loading thread has loaded before.
    ClearObjects(state);
    loader.LoadWholeFile(fixture.path);
    GetPersistentManager()->IntegrateAllThreadLoadedObjects();
    Seconds loading(0);
    Seconds integrating(0);
    for (auto _ : state)
    {
        StartRound(state);
        const Clock::time_point start = Clock::now();
        loader.LoadWholeFile(fixture.path);
        const Clock::time_point loaded = Clock::now();
        GetPersistentManager()->IntegrateAllThreadLoadedObjects();
        integrating += Clock::now() - loaded;
        loading += loaded - start;
        benchmark::DoNotOptimize(Object::IDToPointer(fixture.ids.back()));
    }
    Report(state);
    const double iterations = double(state.iterations());
    state.counters["loading_thread_ms"] = loading.count() * 1000.0 / iterations;
    state.counters["integration_ms"] = integrating.count() * 1000.0 / iterations;
}
// Timed by the wall clock; the CPU time counts both threads.
BENCHMARK(BM_LoadWholeFileOnLoadingThread)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// What every load costs before a byte is read: the same objects made through the class registry
// (their block from the object allocator, their entry in the instance-ID map) with their fields
// set as loading sets them, the file untouched.
void BM_CreateObjectsWithoutReading(benchmark::State& state)
{
    LoadFixture& fixture = Fixture();
    for (auto _ : state)
    {
        StartRound(state);
        int pathID = 0;
        for (int id : fixture.ids)
        {
            TestAsset* asset = static_cast<TestAsset*>(
                CreateObjectFromClassId(TestAsset::kClassID, id, kMemBaseObject, kCreateObjectDefault));
            asset->m_Value = ++pathID;
            asset->m_Name = "object";
            asset->m_Values = {pathID, pathID + 1};
            benchmark::DoNotOptimize(asset);
        }
    }
    Report(state);
}
BENCHMARK(BM_CreateObjectsWithoutReading)->Args({0, 0})->Unit(benchmark::kMillisecond);

// The baseline: the same bytes read whole through the file layer.
void BM_ReadFileBytesBaseline(benchmark::State& state)
{
    LoadFixture& fixture = Fixture();
    std::vector<UInt8> buffer(fixture.fileSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFileBytes(fixture.path, buffer.data(), buffer.size()));
    Report(state);
}
BENCHMARK(BM_ReadFileBytesBaseline)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
