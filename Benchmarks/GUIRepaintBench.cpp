// One GUI repaint on Mesa's OpenGL ES 2.0: 200 styled boxes (a nine-sliced background and a
// label each, the labels' layouts cached after the first repaint) drawn through the style record
// inside one clip pass, with the sample's built-in GUI shaders and font; beside a replay of the
// GL calls recorded from that same repaint, issued straight to the library. Both end in glFinish.
// The ratio repaint / replay is what the GUI costs on top of the driver; BM_RepaintOverReplay
// times the two in turn and gives the same ratio steadier.
//
// The set-up checks that the replay is faithful: both pictures are read back and must be equal.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/FrameReplay.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"
#include "Tools/Common/ToolObjectModel.h"

namespace
{
constexpr int kTargetSize = 256;
constexpr int kColumns = 10;
constexpr int kRows = 20;
constexpr int kBoxCount = kColumns * kRows;

Texture2D* Frame()
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 0);
    std::vector<ColorRGBABytes> texels(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool border = x < 4 || y < 4 || x >= 12 || y >= 12;
            texels[size_t(y * 16 + x)] = border ? ColorRGBABytes(200, 180, 120, 255) : ColorRGBABytes(30, 40, 90, 200);
        }
    texture->SetPixels32(0, texels.data(), 16 * 16);
    texture->Apply(false, false);
    return texture;
}

struct Repaint
{
    GLES20TestContext context{kTargetSize};
    TestShaderRuntime shaderRuntime;
    ScreenManager screen;
    GUIStyle style;
    std::vector<WideText> labels;
    std::unique_ptr<GLCallRecorder> recorded;
    std::string error;

    Repaint()
    {
        if (!context.Error().empty())
        {
            error = "no OpenGL ES 2.0 context: " + context.Error();
            return;
        }
        StartToolObjectModel(nullptr);
        context.Bind();
        shaderRuntime.Start([] { return CreateGLES20Device(GLES20PlatformInfo()); });
        screen.SetScreenSize(kTargetSize, kTargetSize);
        SetScreenManager(&screen);
        // The player's built-in resources: the sample's file under the engine's name for it.
        GetPersistentManager()->SetPathRemap("library/orvun default resources",
                                             std::string(ORVUN_SAMPLE_BUNDLE_PATH) + "/Data/orvun default resources");
        GetBuiltinResourceManager().BuildTable();
        GUIStyle::SetDefaultFont(nullptr);
        if (!GetGUIBlendMaterial() || !GetGUIClipTextMaterial() || !GUIStyle().GetCurrentFont())
        {
            error = "the sample's built-in GUI shaders or font are missing";
            return;
        }
        InitGUIState();
        Texture2D* frame = Frame();
        style.m_States[0].background.SetInstanceID(frame->GetInstanceID());
        style.m_States[0].textColor = ColorRGBA(1, 1, 1, 1);
        style.m_Border = RectOffset{4, 4, 4, 4};
        style.m_Padding = RectOffset{3, 3, 2, 2};
        style.m_Alignment = 4;
        for (int i = 0; i < kBoxCount; ++i)
            labels.push_back(Utf8ToWide("Box " + std::to_string(i)));
        Record();
    }

    void Draw()
    {
        GUIState& state = GetGUIState();
        InputEvent event;
        event.type = InputEvent::kRepaint;
        gGL.ClearColor(0, 0, 0, 1);
        gGL.Clear(GL_COLOR_BUFFER_BIT);
        state.clipState.BeginOnGUI(event);
        GUIContent content;
        for (int i = 0; i < kBoxCount; ++i)
        {
            content.text = labels[size_t(i)];
            const Rectf rect(float(i % kColumns) * 25.0f + 1.0f, float(i / kColumns) * 12.5f + 1.0f, 24.0f, 12.0f);
            style.Draw(state, rect, content, false, false, false, false);
        }
        state.clipState.EndOnGUI(event);
    }

    void Record()
    {
        // Programs linked, textures uploaded, glyphs rasterised and layouts cached.
        for (int warm = 0; warm < 3; ++warm)
        {
            Draw();
            gGL.Finish();
        }
        error = RecordCheckedReplay(kTargetSize, [this] { Draw(); }, recorded, "repaint");
    }
};

Repaint& GetRepaint()
{
    static Repaint s_Repaint;
    return s_Repaint;
}

void BM_Repaint(benchmark::State& state)
{
    Repaint& repaint = GetRepaint();
    if (!repaint.error.empty())
    {
        state.SkipWithError(repaint.error.c_str());
        return;
    }
    for (auto _ : state)
    {
        repaint.Draw();
        gGL.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
    state.counters["gl_calls"] = double(repaint.recorded->GetCallCount());
}
BENCHMARK(BM_Repaint)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_ReplayOfTheRepaint(benchmark::State& state)
{
    Repaint& repaint = GetRepaint();
    if (!repaint.error.empty())
    {
        state.SkipWithError(repaint.error.c_str());
        return;
    }
    RunReplay(state, *repaint.recorded, kBoxCount);
}
BENCHMARK(BM_ReplayOfTheRepaint)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

// The repaint and its replay in turn, each timed; the counter is the ratio of their sums.
void BM_RepaintOverReplay(benchmark::State& state)
{
    Repaint& repaint = GetRepaint();
    if (!repaint.error.empty())
    {
        state.SkipWithError(repaint.error.c_str());
        return;
    }
    RunFrameOverReplay(
        state,
        [&repaint] {
            repaint.Draw();
            gGL.Finish();
        },
        *repaint.recorded, "repaint_over_replay");
}
BENCHMARK(BM_RepaintOverReplay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
}  // namespace

BENCHMARK_MAIN();
