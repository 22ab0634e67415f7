// One send pass of 100 network views in mode 1 (reliable, delta-compressed) whose transforms moved
// since the last: views observing a script whose "OnSerializeNetworkView" packs the position and
// the rotation through BitStream, beside views observing the same transforms natively (position,
// rotation and scale), in the same run.
//
// Ratio to read: BM_ScriptPacksPositionAndRotation / BM_TransformPacksItself (what the message
// call, the managed stream and its bindings add), per view.

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Kits/Net/BitStream.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"

namespace
{
constexpr int kViews = 100;

struct Views
{
    std::vector<NetworkView*> views;
    std::vector<Transform*> transforms;
    std::vector<dynamic_array<uint8_t>> states;
    int step = 0;
};

Views s_Script, s_Native;

void MakeViews(Views& views, bool scripted, uint32_t firstID)
{
    MonoClass* packer = ScriptingHost::Manager().GetClassFromAssembly("PackedTransform", "NetworkScriptStateBench",
                                                                        "NetworkScriptStateBenchScripts.dll");
    for (int i = 0; i < kViews; ++i)
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject("Cube", "Transform", "NetworkView", nullptr);
        NetworkView* view = gameObject->QueryComponent<NetworkView>();
        if (scripted)
            view->SetObserved(AddScriptComponent(*gameObject, packer));
        else
            view->SetObserved(gameObject->GetTransform());
        view->SetViewID(NetworkViewID(0, firstID + uint32_t(i), NetworkViewID::kScene));
        views.views.push_back(view);
        views.transforms.push_back(gameObject->GetTransform());
    }
    views.states.resize(kViews);
}

void BuildViews()
{
    SetGameManager(kNetworkManagerSlot, CreateGameManagerFromCode(NetworkManager::kClassID));
    MakeViews(s_Script, true, 1);
    MakeViews(s_Native, false, 1 + kViews);
}

// Every transform a little further along, then one pass against the last states.
void SendPass(benchmark::State& state, Views& views)
{
    NetKit::BitStream stream;
    for (auto _ : state)
    {
        state.PauseTiming();
        ++views.step;
        for (Transform* transform : views.transforms)
            transform->SetLocalTRS(Vector3f(views.step * 0.01f, 1.0f, 2.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                                   Vector3f(1.0f, 1.0f, 1.0f));
        state.ResumeTiming();
        for (int i = 0; i < kViews; ++i)
        {
            dynamic_array<uint8_t> next;
            next.reserve(views.states[i].size());
            benchmark::DoNotOptimize(
                views.views[i]->WriteStateMessage(stream, &next, &views.states[i], NetworkView::kStateUpdateMessage));
            views.states[i].swap(next);
        }
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}

void BM_ScriptPacksPositionAndRotation(benchmark::State& state)
{
    SendPass(state, s_Script);
}
BENCHMARK(BM_ScriptPacksPositionAndRotation);

void BM_TransformPacksItself(benchmark::State& state)
{
    SendPass(state, s_Native);
}
BENCHMARK(BM_TransformPacksItself);
}  // namespace

int main(int argc, char** argv)
{
    ConnectNetwork();
    return RunBenchmarksInScriptingHost(argc, argv, "NetworkScriptStateBenchScripts.dll", nullptr, &BuildViews);
}
