// A column of 100 labels through automatic layout, one GUI frame each: the layout event that
// records and sizes them and the repaint that replays and draws them; beside the same labels drawn
// with GUI.Label at fixed rectangles (the repaint alone), on Mesa's OpenGL ES 2.0 with the sample's
// built-in font.
//
// Ratio to read: BM_LaidOut100Labels / BM_Fixed100Labels (what automatic layout adds to a frame).

#include <benchmark/benchmark.h>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/IMGUI/IMGUIConnection.h"
#include "Runtime/IMGUI/Testing/GUITestDevice.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Text/TextClasses.h"

namespace
{
ScreenManager s_Screen;

bool s_HasDevice = false;

void StartDevice()
{
    s_HasDevice = StartGUITestDevice(Rectf(0.0f, 0.0f, 400.0f, 1200.0f));
    s_Screen.SetScreenSize(400.0f, 1200.0f);
    SetScreenManager(&s_Screen);
    InitGuiEventDispatcher();
}

// The one behaviour of the GUI while the benchmark runs.
void RunFrames(benchmark::State& state, const char* className, bool useLayout)
{
    if (!s_HasDevice)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    MonoClass* klass =
        ScriptingHost::Manager().GetClassFromAssembly(className, "GUILayoutBench", "GUILayoutBenchScripts.dll");
    Orvun::GameObject* gameObject = Orvun::CreateGameObject("Labels", "Transform", nullptr);
    MonoBehaviour* behaviour = AddScriptComponent(*gameObject, klass);
    behaviour->SetUseGUILayout(useLayout);
    GuiEventDispatcher& dispatcher = GetGuiEventDispatcher();
    for (auto _ : state)
        dispatcher.Repaint();
    state.SetItemsProcessed(state.iterations() * 100);
    Orvun::DestroyObjectWithChecks(gameObject);
}

void BM_LaidOut100Labels(benchmark::State& state) { RunFrames(state, "LaidOutLabels", true); }
BENCHMARK(BM_LaidOut100Labels);

void BM_Fixed100Labels(benchmark::State& state) { RunFrames(state, "FixedLabels", false); }
BENCHMARK(BM_Fixed100Labels);
}  // namespace

int main(int argc, char** argv)
{
    ConnectGraphics();
    ConnectShaders();
    ConnectMeshes();
    ConnectRendering();
    ConnectText();
    ConnectIMGUI();
    ConnectGUI();
    const int status = RunBenchmarksInScriptingHost(argc, argv, "GUILayoutBenchScripts.dll", [] {
        AnnounceGraphicsClasses();
        AnnounceShaderClasses();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        AnnounceTextClasses();
    }, &StartDevice);
    CleanupGuiEventDispatcher();
    SetScreenManager(nullptr);
    StopGUITestDevice();
    return status;
}
