// A toolkit panel of 500 one-quad widgets of one material (2000 vertices) drawn by a pixel-exact
// camera into a 64 x 64 target on Mesa's OpenGL ES 2.0, each iteration ending in glFinish: rebuilt
// with every widget marked changed (change test, gather, Fill, draw), and with nothing changed;
// beside the same quads written by a script straight into a Mesh (vertices, uv, colors32; the
// triangles once) and drawn by a MeshRenderer through the same camera.
//
// 200 screen anchors (camera path, every side) and 200 fits to the camera's viewport (every style)
// updated by the engine for 600 frames, beside one script placing the same objects from the
// camera's rectangle by the fractions they computed, also for 600 frames; the panels' widgets
// update in both (switching them off would destroy their batches), and BM_LayoutIdle is those
// frames alone.
//
// Every case sets up the state it runs in, so the ratios hold in any order
// (--benchmark_enable_random_interleaving=true). So that the drawing cases time their own work
// whatever ran before them, llvmpipe rasterizes on the drawing thread and the C library keeps the
// memory it is given back (see main).
//
// Then, with the other panels at rest: 300 widgets under running tweens (alpha, colour and
// position in equal parts) for 600 frames of the scripts' update pass, beside a script on each
// writing the same values to the same widgets and transforms; and the update manager's late phase
// over 500 owned entries beside 500 direct calls of the same delegates.
//
// Motion, without drawing: a layout table arranging 200 rows of three widgets beside a plain script
// loop arranging the same cells from their sizes; 600 coasting frames of a scroll panel of 500 widgets (two
// milliseconds of the toolkit's clock each) beside moving its transform by the same offsets.
//
// Chat: 1,000 text log adds of 60-character lines (each wrapped and the window's text rebuilt) beside
// the typeface wrapping the same lines alone.
//
// Ratios to read: BM_PanelAllChanged / BM_ScriptMesh, BM_PanelUnchanged / BM_ScriptMesh,
// (BM_LayoutHelpers - BM_LayoutIdle) / (BM_LayoutScript - BM_LayoutIdle), BM_Tweens /
// BM_TweenScript, BM_UpdateManagerPhase / BM_DirectDelegates, BM_TableArrange /
// BM_TableArrangePlainly, BM_ScrollCoast / BM_ScrollMoveDirectly, BM_TextLogAdd / BM_WrapChatLines and
// BM_AtlasPanelAllChanged / BM_AtlasScriptMesh.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Benchmarks/ToolkitBenchDevice.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Text/TextClasses.h"

namespace
{
constexpr int kWidgets = 500;
constexpr int kAtlasImages = 400;
constexpr int kAnchors = 200;
constexpr int kFits = 200;
constexpr int kLayoutFrames = 600;
constexpr int kTweens = 300;
constexpr int kTweenFrames = 600;
constexpr int kEntries = 500;
constexpr int kLanguageLines = 5000;
std::unique_ptr<GfxDeviceGLES20> s_Device;
// The panels send their batches half the screen's size.
ScreenManager s_Screen;

ScriptingMethod* Method(const char* name)
{
    return GetScriptingManager().GetScriptingMethodRegistry().GetMethod("UIToolkitBench", "Scene", name);
}

void Arrange(bool panels, bool tweens, bool playing)
{
    ScriptingInvocation arrange(Method("Arrange"));
    arrange.Arguments().AddBoolean(panels);
    arrange.Arguments().AddBoolean(tweens);
    arrange.Arguments().AddBoolean(playing);
    arrange.Invoke();
}

// The panels live, the tween panel rests, and the toolkit plays: the state the engine's frames run
// in. A whole frame then settles panels shown again: until their late pass has gathered them,
// their widgets re-resolve their sprites on every update (which the layout frames, update pass
// only, would time), and the batches they discarded when hidden are destroyed at a frame's end
// (or the camera would draw them too).
void ArrangeFrames()
{
    Arrange(true, false, true);
    GetBehaviourManager()->Update();
    GetLateBehaviourManager()->Update();
    CallService(GetPlayerLoopServices().runDelayedCalls, kRunDynamicFrameRate);
}

void Show(bool panel)
{
    ScriptingInvocation show(Method("Show"));
    show.Arguments().AddBoolean(panel);
    show.Invoke();
}

void PanelFrame(bool allChanged)
{
    ScriptingInvocation frame(Method("PanelFrame"));
    frame.Arguments().AddBoolean(allChanged);
    frame.Invoke();
}

void BM_PanelAllChanged(benchmark::State& state)
{
    ArrangeFrames();
    Show(true);
    for (auto _ : state)
    {
        PanelFrame(true);
        s_Device->FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_PanelAllChanged)->Unit(benchmark::kMicrosecond);

void BM_PanelUnchanged(benchmark::State& state)
{
    ArrangeFrames();
    Show(true);
    for (auto _ : state)
    {
        PanelFrame(false);
        s_Device->FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_PanelUnchanged)->Unit(benchmark::kMicrosecond);

// The baseline of both panel cases: each frame writes the 2000 vertices, uvs and colours into the
// script's dynamic mesh (its triangles stay) and renders the camera with only that mesh's layer: the
// same three buffer uploads and one draw as the rebuilt panel's batch (the unchanged panel only draws).
void BM_ScriptMesh(benchmark::State& state)
{
    ArrangeFrames();
    Show(false);
    ScriptingMethod* frame = Method("MeshFrame");
    for (auto _ : state)
    {
        ScriptingInvocation(frame).Invoke();
        s_Device->FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_ScriptMesh)->Unit(benchmark::kMicrosecond);

void ShowLayer(int layer)
{
    ScriptingInvocation show(Method("ShowLayer"));
    show.Arguments().AddInt(layer);
    show.Invoke();
}

// 400 atlas images of the four kinds and 100 labels of 20 characters, all rebuilt every frame.
void BM_AtlasPanelAllChanged(benchmark::State& state)
{
    ArrangeFrames();
    ShowLayer(2);
    ScriptingMethod* frame = Method("AtlasPanelFrame");
    for (auto _ : state)
    {
        ScriptingInvocation(frame).Invoke();
        s_Device->FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_AtlasPanelAllChanged)->Unit(benchmark::kMicrosecond);

// Its baseline: each frame writes the quads the panel emitted (copied once) into the script's
// dynamic mesh and renders the camera with only that mesh's layer: the panel's three buffer uploads
// and one draw of the same vertices.
void BM_AtlasScriptMesh(benchmark::State& state)
{
    ArrangeFrames();
    ShowLayer(3);
    ScriptingMethod* frame = Method("AtlasMeshFrame");
    for (auto _ : state)
    {
        ScriptingInvocation(frame).Invoke();
        s_Device->FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_AtlasScriptMesh)->Unit(benchmark::kMicrosecond);

ScriptingMethod* MotionMethod(const char* name)
{
    return GetScriptingManager().GetScriptingMethodRegistry().GetMethod("UIToolkitBench", "Motion", name);
}

void RunMotion(benchmark::State& state, const char* name, int items)
{
    ArrangeFrames();
    ScriptingMethod* method = MotionMethod(name);
    for (auto _ : state)
        ScriptingInvocation(method).Invoke();
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_TableArrange(benchmark::State& state) { RunMotion(state, "ArrangeTable", 600); }
BENCHMARK(BM_TableArrange)->Unit(benchmark::kMicrosecond);

void BM_TableArrangePlainly(benchmark::State& state) { RunMotion(state, "ArrangePlainly", 600); }
BENCHMARK(BM_TableArrangePlainly)->Unit(benchmark::kMicrosecond);

void BM_ScrollCoast(benchmark::State& state) { RunMotion(state, "Coast", 600); }
BENCHMARK(BM_ScrollCoast)->Unit(benchmark::kMicrosecond);

void BM_ScrollMoveDirectly(benchmark::State& state) { RunMotion(state, "MoveDirectly", 600); }
BENCHMARK(BM_ScrollMoveDirectly)->Unit(benchmark::kMicrosecond);

ScriptingMethod* ChatMethod(const char* name)
{
    return GetScriptingManager().GetScriptingMethodRegistry().GetMethod("UIToolkitBench", "Chat", name);
}

void RunChat(benchmark::State& state, const char* name)
{
    ArrangeFrames();
    ScriptingMethod* method = ChatMethod(name);
    for (auto _ : state)
        ScriptingInvocation(method).Invoke();
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_TextLogAdd(benchmark::State& state) { RunChat(state, "AddAll"); }
BENCHMARK(BM_TextLogAdd)->Unit(benchmark::kMicrosecond);

void BM_WrapChatLines(benchmark::State& state) { RunChat(state, "WrapAll"); }
BENCHMARK(BM_WrapChatLines)->Unit(benchmark::kMicrosecond);

int PrepareMotion(const char* name, int argument, bool withArgument)
{
    ScriptingInvocation prepare(MotionMethod(name));
    if (withArgument)
        prepare.Arguments().AddInt(argument);
    return *static_cast<int*>(mono_object_unbox(prepare.Invoke()));
}

void ShowLayout(bool helpers, bool script)
{
    ScriptingInvocation show(Method("ShowLayout"));
    show.Arguments().AddBoolean(helpers);
    show.Arguments().AddBoolean(script);
    show.Invoke();
}

void RunLayoutFrames(benchmark::State& state, bool helpers, bool script)
{
    ArrangeFrames();
    ShowLayout(helpers, script);
    BaseBehaviourManager& manager = *GetBehaviourManager();
    for (auto _ : state)
        for (int frame = 0; frame < kLayoutFrames; ++frame)
            manager.Update();
    state.SetItemsProcessed(state.iterations() * kLayoutFrames * (kAnchors + kFits));
    ShowLayout(false, false);
}

void BM_LayoutHelpers(benchmark::State& state) { RunLayoutFrames(state, true, false); }
BENCHMARK(BM_LayoutHelpers)->Unit(benchmark::kMillisecond);

void BM_LayoutScript(benchmark::State& state) { RunLayoutFrames(state, false, true); }
BENCHMARK(BM_LayoutScript)->Unit(benchmark::kMillisecond);

// The same frames with neither: what the panels' 1,000 widgets cost each run.
void BM_LayoutIdle(benchmark::State& state) { RunLayoutFrames(state, false, false); }
BENCHMARK(BM_LayoutIdle)->Unit(benchmark::kMillisecond);

// The other panels rest, so that the frames update only these widgets and their movers.
void TweenFrames(benchmark::State& state, bool tweens)
{
    Arrange(false, true, true);
    ScriptingInvocation show(Method("ShowTweens"));
    show.Arguments().AddBoolean(tweens);
    show.Invoke();
    for (auto _ : state)
        for (int frame = 0; frame < kTweenFrames; ++frame)
            GetBehaviourManager()->Update();
    state.SetItemsProcessed(state.iterations() * kTweens * kTweenFrames);
}

void BM_Tweens(benchmark::State& state)
{
    TweenFrames(state, true);
}
BENCHMARK(BM_Tweens)->Unit(benchmark::kMillisecond);

void BM_TweenScript(benchmark::State& state)
{
    TweenFrames(state, false);
}
BENCHMARK(BM_TweenScript)->Unit(benchmark::kMillisecond);

void PrepareEntries()
{
    ScriptingInvocation prepare(Method("PrepareEntries"));
    prepare.Arguments().AddInt(kEntries);
    prepare.Invoke();
}

int EntryTicks()
{
    return *static_cast<int*>(mono_object_unbox(ScriptingInvocation(Method("EntryTicks")).Invoke()));
}

// Each pass must call every entry once, or the two are not the same work.
void BM_UpdateManagerPhase(benchmark::State& state)
{
    PrepareEntries();
    Arrange(false, false, false);
    const int before = EntryTicks();
    GetLateBehaviourManager()->Update();
    if (EntryTicks() - before != kEntries)
    {
        state.SkipWithError("the late phase did not call every entry once");
        ScriptingInvocation(Method("ReleaseEntries")).Invoke();
        return;
    }
    for (auto _ : state)
        GetLateBehaviourManager()->Update();
    state.SetItemsProcessed(state.iterations() * kEntries);
    ScriptingInvocation(Method("ReleaseEntries")).Invoke();
}
BENCHMARK(BM_UpdateManagerPhase)->Unit(benchmark::kMicrosecond);

void BM_DirectDelegates(benchmark::State& state)
{
    PrepareEntries();
    Arrange(false, false, false);
    ScriptingMethod* calls = Method("DirectCalls");
    for (auto _ : state)
        ScriptingInvocation(calls).Invoke();
    state.SetItemsProcessed(state.iterations() * kEntries);
    ScriptingInvocation(Method("ReleaseEntries")).Invoke();
}
BENCHMARK(BM_DirectDelegates)->Unit(benchmark::kMicrosecond);

ScriptingMethod* LanguageMethod(const char* name)
{
    return GetScriptingManager().GetScriptingMethodRegistry().GetMethod("UIToolkitBench", "Language", name);
}

void ReadLanguage(benchmark::State& state, const char* method)
{
    ScriptingMethod* read = LanguageMethod(method);
    for (auto _ : state)
    {
        const int pairs = *static_cast<int*>(mono_object_unbox(ScriptingInvocation(read).Invoke()));
        if (pairs != kLanguageLines)
        {
            state.SkipWithError("the language file did not read every line as a pair");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLanguageLines);
}

// A 5,000-line language file through the toolkit's reader, beside reading the file's lines and
// splitting each at its first equals sign.
void BM_LanguageReader(benchmark::State& state) { ReadLanguage(state, "ReadWithReader"); }
BENCHMARK(BM_LanguageReader)->Unit(benchmark::kMillisecond);

void BM_LanguageReadAllLinesSplit(benchmark::State& state) { ReadLanguage(state, "ReadAndSplit"); }
BENCHMARK(BM_LanguageReadAllLinesSplit)->Unit(benchmark::kMillisecond);

int Pixel(int x, int y)
{
    ScriptingInvocation pixel(Method("Pixel"));
    pixel.Arguments().AddInt(x);
    pixel.Arguments().AddInt(y);
    return *static_cast<int*>(mono_object_unbox(pixel.Invoke()));
}

// Both ways must draw the first quad (pixels 1..2 of the target are its inside) before either is
// timed, and the panel must have gathered every widget.
bool DrawsTheQuads()
{
    Show(true);
    PanelFrame(true);
    const int vertices = *static_cast<int*>(mono_object_unbox(ScriptingInvocation(Method("PanelVertices")).Invoke()));
    if (vertices != kWidgets * 4 || Pixel(1, 1) != -1)
    {
        std::fprintf(stderr, "UIToolkitBench: the panel drew %d vertices and pixel 1,1 is %08x\n", vertices, Pixel(1, 1));
        return false;
    }
    Show(false);
    ScriptingInvocation(Method("MeshFrame")).Invoke();
    if (Pixel(1, 1) != -1)
    {
        std::fprintf(stderr, "UIToolkitBench: the script's mesh left pixel 1,1 at %08x\n", Pixel(1, 1));
        return false;
    }
    return true;
}

void StartRendering()
{
    s_Device = StartToolkitBenchDevice(64, s_Screen);
    std::ifstream file(ORVUN_UI_SHADER);
    std::stringstream text;
    text << file.rdbuf();
    ScriptingInvocation prepare(Method("Prepare"));
    prepare.Arguments().AddString(text.str().c_str());
    prepare.Arguments().AddInt(kWidgets);
    prepare.Invoke();
    if (!DrawsTheQuads())
        std::exit(1);
    ScriptingInvocation atlas(Method("PrepareAtlas"));
    atlas.Arguments().AddInt(kAtlasImages);
    atlas.Arguments().AddInt(kWidgets - kAtlasImages);
    const int atlasVertices = *static_cast<int*>(mono_object_unbox(atlas.Invoke()));
    if (atlasVertices <= 0)
    {
        std::fprintf(stderr, "UIToolkitBench: the atlas panel did not draw in one batch\n");
        std::exit(1);
    }
    // The table must have laid its rows downward, the plain loop as it did, and the coast still be moving at its last frame.
    if (PrepareMotion("PrepareTable", 0, false) <= 0 || PrepareMotion("PrepareScroll", kWidgets, true) <= 0)
    {
        std::fprintf(stderr, "UIToolkitBench: the table did not lay out or the scroll panel did not coast\n");
        std::exit(1);
    }
    // The log must keep its 50 entries of three wrapped lines each.
    if (*static_cast<int*>(mono_object_unbox(ScriptingInvocation(ChatMethod("PrepareLog")).Invoke())) <= 0)
    {
        std::fprintf(stderr, "UIToolkitBench: the chat log did not wrap its lines into three each\n");
        std::exit(1);
    }
    ScriptingInvocation layout(Method("PrepareLayout"));
    layout.Arguments().AddInt(kAnchors);
    layout.Arguments().AddInt(kFits);
    layout.Invoke();
    // Their starts and first placements, through the engine as a frame runs them.
    GetBehaviourManager()->Update();
    if (!*static_cast<bool*>(mono_object_unbox(ScriptingInvocation(Method("RecordLayout")).Invoke())))
    {
        std::fprintf(stderr, "UIToolkitBench: the anchors and fits did not place and scale as computed\n");
        std::exit(1);
    }
    ShowLayout(false, true);
    ScriptingInvocation(Method("UnsetLayout")).Invoke();
    GetBehaviourManager()->Update();
    if (!*static_cast<bool*>(mono_object_unbox(ScriptingInvocation(Method("ScriptMatchesLayout")).Invoke())))
    {
        std::fprintf(stderr, "UIToolkitBench: the layout script did not place and scale as the helpers did\n");
        std::exit(1);
    }
    ShowLayout(false, false);
    ScriptingInvocation language(LanguageMethod("PrepareLanguage"));
    language.Arguments().AddInt(kLanguageLines);
    language.Invoke();
    ScriptingInvocation tweens(Method("PrepareTweens"));
    tweens.Arguments().AddInt(kTweens);
    tweens.Invoke();
}
// The panels read real time through the time manager.
void AnnounceClasses() { RegisterListedClasses<TimeManager, DelayedCallManager>(); }
}  // namespace

int main(int argc, char** argv)
{
    // llvmpipe's thread pool takes every frame off this thread and back a dozen times; on a shared
    // machine those hand-offs, not the drawing, set a frame's time.
    setenv("LP_NUM_THREADS", "0", 1);
    // glibc gives the top of its heap back after every frame until a first large block is freed
    // (the tween cases free one) and then raises its thresholds for good: until then llvmpipe's
    // scene blocks (2 MB for an atlas frame) are faulted in again each frame, a millisecond of it.
    // Fixed where glibc's own rise ends, every case runs in the same state.
    if (mallopt(M_MMAP_THRESHOLD, 32 << 20) != 1 || mallopt(M_TRIM_THRESHOLD, 64 << 20) != 1)
    {
        std::fprintf(stderr, "UIToolkitBench: the C library refused its allocation thresholds\n");
        return 1;
    }
    ConnectPlayer();
    ConnectGraphics();
    ConnectShaders();
    ConnectMeshes();
    ConnectRendering();
    // The toolkit's typefaces can draw from fonts, as in the player.
    ConnectText();
    // The layout helpers ask whether their object's animation plays; the tweens evaluate curves.
    ConnectAnimation();
    return RunBenchmarksInScriptingHost(argc, argv, {"OrvunGame.dll", "UIToolkitBenchScripts.dll"}, &AnnounceClasses,
                                        &StartRendering);
}
