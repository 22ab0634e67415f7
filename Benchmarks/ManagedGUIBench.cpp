// One GUI event (a repaint) delivered to 50 behaviours whose OnGUI does nothing, without automatic
// layout: per behaviour the engine's BeginGUI, the OnGUI and EndGUI, around the native GUI pass;
// beside 50 plain invocations of an empty method of the same behaviours in the same runtime.
//
// Ratio to read: BM_GUIEventFor50Behaviours / BM_Plain50Invocations (what a GUI pass costs a
// behaviour on top of calling it).

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/IMGUI/IMGUIConnection.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Text/TextClasses.h"

namespace
{
constexpr int kBehaviours = 50;
std::vector<MonoBehaviour*> s_Behaviours;

void AddBehaviours()
{
    InitGuiEventDispatcher();
    MonoClass* klass = ScriptingHost::Manager().GetClassFromAssembly("EmptyGUI", "ManagedGUIBench",
                                                                      "ManagedGUIBenchScripts.dll");
    for (int i = 0; i < kBehaviours; ++i)
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject("GUI", "Transform", nullptr);
        MonoBehaviour* behaviour = AddScriptComponent(*gameObject, klass);
        behaviour->SetUseGUILayout(false);
        s_Behaviours.push_back(behaviour);
    }
}

void BM_GUIEventFor50Behaviours(benchmark::State& state)
{
    GuiEventDispatcher& dispatcher = GetGuiEventDispatcher();
    if (dispatcher.GetBehaviours().IsEmpty())
    {
        state.SkipWithError("the behaviours are not registered for GUI events");
        return;
    }
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    for (auto _ : state)
        dispatcher.DoGUIEvent(repaint, false);
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_GUIEventFor50Behaviours);

void BM_Plain50Invocations(benchmark::State& state)
{
    MonoClass* klass = ScriptingHost::Manager().GetClassFromAssembly("EmptyGUI", "ManagedGUIBench",
                                                                      "ManagedGUIBenchScripts.dll");
    ScriptingMethod* plain = GetScriptingManager().GetScriptingMethodRegistry().GetMethod(klass, "Plain");
    for (auto _ : state)
        for (MonoBehaviour* behaviour : s_Behaviours)
        {
            ScriptingInvocationNoArgs call(plain);
            call.object = behaviour->GetInstance();
            benchmark::DoNotOptimize(call.Invoke());
        }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_Plain50Invocations);
}  // namespace

int main(int argc, char** argv)
{
    ConnectGraphics();
    ConnectIMGUI();
    ConnectGUI();
    return RunBenchmarksInScriptingHost(argc, argv, "ManagedGUIBenchScripts.dll", [] {
        AnnounceShaderClasses();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        AnnounceTextClasses();
    }, &AddBehaviours);
}
