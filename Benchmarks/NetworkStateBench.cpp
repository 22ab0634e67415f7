// The state of 100 network views in mode 1 (reliable, delta-compressed), each observing a transform
// that moved since the last pass: the views write their state messages against their last states,
// beside a plain memcpy of the same values (position, rotation, scale: 40 bytes a view) into one
// buffer, in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
const int kViews = 100;

struct ViewWorld : PlayerTest
{
    ViewWorld()
    {
        Thread::RecordMainThread();
        ConnectNetwork();
        SetUp();
        // The views join the manager's lists, as loaded views do.
        Install<NetworkManager>(kNetworkManagerSlot);
        for (int i = 0; i < kViews; ++i)
        {
            Orvun::GameObject* gameObject = Orvun::CreateGameObject("Cube", "Transform", "NetworkView", nullptr);
            NetworkView* view = gameObject->QueryComponent<NetworkView>();
            view->SetObserved(gameObject->GetTransform());
            view->SetViewID(NetworkViewID(0, uint32_t(i + 1), NetworkViewID::kScene));
            views.push_back(view);
            transforms.push_back(gameObject->GetTransform());
        }
        states.resize(kViews);
    }
    ~ViewWorld() override { TearDown(); }
    void TestBody() override {}

    // Every transform a little further along.
    void Move()
    {
        ++step;
        for (Transform* transform : transforms)
            transform->SetLocalTRS(Vector3f(step * 0.01f, 1.0f, 2.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                                   Vector3f(1.0f, 1.0f, 1.0f));
    }

    std::vector<NetworkView*> views;
    std::vector<Transform*> transforms;
    std::vector<dynamic_array<uint8_t>> states;
    int step = 0;
};

ViewWorld& World()
{
    static std::unique_ptr<ViewWorld> world(new ViewWorld());
    return *world;
}

void ViewsWriteDeltaState(benchmark::State& state)
{
    ViewWorld& world = World();
    NetKit::BitStream stream;
    for (auto _ : state)
    {
        state.PauseTiming();
        world.Move();
        state.ResumeTiming();
        for (int i = 0; i < kViews; ++i)
        {
            dynamic_array<uint8_t> next;
            next.reserve(world.states[i].size());
            benchmark::DoNotOptimize(
                world.views[i]->WriteStateMessage(stream, &next, &world.states[i], NetworkView::kStateUpdateMessage));
            world.states[i].swap(next);
        }
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}

void PlainMemcpyOfTheValues(benchmark::State& state)
{
    ViewWorld& world = World();
    std::vector<uint8_t> buffer(kViews * 40);
    for (auto _ : state)
    {
        state.PauseTiming();
        world.Move();
        state.ResumeTiming();
        uint8_t* out = buffer.data();
        for (Transform* transform : world.transforms)
        {
            memcpy(out, &transform->GetLocalPosition(), 12);
            memcpy(out + 12, &transform->GetLocalRotation(), 16);
            memcpy(out + 28, &transform->GetLocalScale(), 12);
            out += 40;
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}
}  // namespace

BENCHMARK(PlainMemcpyOfTheValues);
BENCHMARK(ViewsWriteDeltaState);

BENCHMARK_MAIN();
