// Mesh combining and line drawing.
//
// BM_CombineMeshes merges 200 meshes of 300 vertices (positions, normals, uvs; 1,596 indices each),
// each under its own matrix, into one mesh; BM_CopyMeshBytes copies the same vertex and index
// bytes with memcpy, the least any combine can cost. The ratio of the two is what placing,
// rebasing and laying out cost on top of moving the bytes.
//
// BM_LineFrame draws a camera's frame of 100 line renderers of 50 points each on Mesa's OpenGL ES
// 2.0 into a 64 x 64 target; BM_ReplayOfTheLineFrame replays the GL calls recorded from that same
// frame straight to the library. Both end in glFinish; their ratio is what the engine (culling,
// strip building, state) costs on top of the driver. The set-up checks that the replay draws the
// same picture as the frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/CameraFrame.h"
#include "Benchmarks/FrameReplay.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshCombine.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/LineRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"
#include "Tools/Common/ToolObjectModel.h"

namespace
{
constexpr int kMeshCount = 200;
constexpr int kGridX = 15;
constexpr int kGridY = 20; // 300 vertices
constexpr int kTargetSize = 64;
constexpr int kLineCount = 100;
constexpr int kLinePoints = 50;

Mesh* NewMesh()
{
    return static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// The phase shifts the wave, so the meshes share their layout and index pattern but differ in
// vertex data. The 14 x 19 quads give 1,596 indices, and the first quad becomes (0, 15, 1) and (1,
// 15, 16).
Mesh* Grid(float phase)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    for (int y = 0; y < kGridY; ++y)
        for (int x = 0; x < kGridX; ++x)
        {
            positions.push_back(Vector3f(float(x), float(y), std::sin(phase + float(x + y))));
            normals.push_back(Vector3f(0, 0, -1));
            uv.push_back(Vector2f(float(x) / kGridX, float(y) / kGridY));
        }
    std::vector<uint32_t> indices;
    for (int y = 0; y + 1 < kGridY; ++y)
        for (int x = 0; x + 1 < kGridX; ++x)
        {
            const uint32_t a = uint32_t(y * kGridX + x), b = a + 1, c = a + kGridX, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    Mesh* mesh = NewMesh();
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetUv(0, uv.data(), uint32_t(uv.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    return mesh;
}

// The engine's object model, once for both groups.
void StartObjectModel()
{
    // Either group may run first, or alone under a filter, so both scenes call this and the flag
    // makes the second call do nothing.
    static bool started = false;
    if (!started)
        StartToolObjectModel(nullptr);
    started = true;
}

struct CombineScene
{
    std::vector<CombineInstance> inputs;
    Mesh* destination = nullptr;

    CombineScene()
    {
        // Has to come before the first Grid, which creates a Mesh object through the object model.
        StartObjectModel();
        for (int i = 0; i < kMeshCount; ++i)
        {
            CombineInstance input;
            input.mesh = Grid(float(i));
            // Lays the meshes out in rows of 20. A grid is 14 wide and 19 high, so steps of 16 and
            // 21 leave gaps of 2 between neighbours; mesh 25 lands at (80, 21, 0).
            input.transform.SetTranslate(Vector3f(float(i % 20) * 16, float(i / 20) * 21, 0));
            inputs.push_back(input);
        }
        destination = NewMesh();
    }
};

CombineScene& GetCombineScene()
{
    // Built on the first call, which both benchmarks make ahead of their loops, so creating the
    // meshes is not timed and both work on the same inputs.
    static CombineScene s_Scene;
    return s_Scene;
}

void BM_CombineMeshes(benchmark::State& state)
{
    CombineScene& scene = GetCombineScene();
    for (auto _ : state)
    {
        // The same destination is filled again on each pass, so after the first one the combine
        // works on a mesh that already holds data. The sources add up to 60,000 vertices, which
        // 16-bit indices can still address.
        CombineMeshes(scene.inputs.data(), scene.inputs.size(), *scene.destination, true, true);
        benchmark::DoNotOptimize(scene.destination->GetVertexData().GetData());
    }
    // An item is one source vertex. BM_CopyMeshBytes counts the same number, so the two rates can
    // be divided directly.
    state.SetItemsProcessed(state.iterations() * kMeshCount * kGridX * kGridY);
    state.counters["vertices"] = double(scene.destination->GetVertexCount());
}
BENCHMARK(BM_CombineMeshes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_CopyMeshBytes(benchmark::State& state)
{
    CombineScene& scene = GetCombineScene();
    // The sizes are summed first so that both buffers are allocated once, outside the loop, and
    // the timed part is nothing but copying.
    size_t vertexBytes = 0, indexBytes = 0;
    for (const CombineInstance& input : scene.inputs)
    {
        vertexBytes += input.mesh->GetVertexData().GetDataSize();
        indexBytes += input.mesh->GetIndexBufferSize();
    }
    std::vector<uint8_t> vertices(vertexBytes), indices(indexBytes);
    for (auto _ : state)
    {
        uint8_t* v = vertices.data();
        uint8_t* i = indices.data();
        for (const CombineInstance& input : scene.inputs)
        {
            const Mesh& mesh = *input.mesh;
            std::memcpy(v, mesh.GetVertexData().GetData(), mesh.GetVertexData().GetDataSize());
            v += mesh.GetVertexData().GetDataSize();
            // Grid fills submesh 0 alone, so its buffer start and the full index size cover all of
            // a mesh's indices: 1,596 of two bytes, or 3,192 bytes.
            std::memcpy(i, mesh.GetSubMeshBuffer16(0), mesh.GetIndexBufferSize());
            i += mesh.GetIndexBufferSize();
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * kMeshCount * kGridX * kGridY);
}
BENCHMARK(BM_CopyMeshBytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

// 100 wavy lines across the view, drawn with the sample's sprite shader.
struct LineScene
{
    // The context is declared first, so it is constructed before the shader runtime and the
    // recorded frame and outlives them both.
    GLES20TestContext context{kTargetSize};
    TestShaderRuntime shaderRuntime;
    std::unique_ptr<GLCallRecorder> frame;
    std::string error;

    LineScene()
    {
        // Failures are kept as text and not thrown: the constructor stops early, and the
        // benchmarks look at the error before they touch the recorded frame, which is not set when
        // the scene stops here.
        if (!context.Error().empty())
        {
            error = "no OpenGL ES 2.0 context: " + context.Error();
            return;
        }
        StartObjectModel();
        // The context is bound before the runtime starts, because the callback passed to it
        // creates the GL device, and GL calls need a current context.
        context.Bind();
        shaderRuntime.Start([] { return CreateGLES20Device(GLES20PlatformInfo()); });
        ConnectRendererCallbacks();
        ConnectForwardRenderLoop();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kTargetSize, kTargetSize));
        if (Build())
            Record();
    }

    bool Build()
    {
        Orvun::GameObject& eye = *Orvun::CreateGameObject("camera", "Transform", "Camera", nullptr);
        eye.GetTransform()->SetPosition(Vector3f(0, 0, -20));
        Camera& camera = *eye.QueryComponent<Camera>();
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBA(0, 0, 0.2f, 1));
        camera.SetRenderingPath(kRenderPathForward);
        std::string source;
        // An empty file is refused along with an unreadable one, so the scene does not go on to
        // time lines drawn without a usable shader.
        if (!ReadWholeFile(source, ORVUN_SPRITE_SHADER_PATH) || source.empty())
        {
            error = std::string("no shader source at ") + ORVUN_SPRITE_SHADER_PATH;
            return false;
        }
        Shader* shader = static_cast<Shader*>(CreateObjectFromClassId(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScriptText(source);
        // All the lines share this one material, so the frame holds no material changes between
        // them.
        Orvun::Material* material = Orvun::Material::CreateWithShader(shader, 0);
        for (int l = 0; l < kLineCount; ++l)
        {
            Orvun::GameObject& gameObject = *Orvun::CreateGameObject("line", "Transform", "LineRenderer", nullptr);
            LineRenderer& line = *gameObject.QueryComponent<LineRenderer>();
            line.SetMaterial(PPtr<Orvun::Material>(material->GetInstanceID()), 0);
            line.SetVertexCount(kLinePoints);
            line.SetWidth(0.1f, 0.02f);
            // The line number reaches 99, so doubling it gives at most 198 and the cast to a byte
            // loses nothing.
            line.SetColors(ColorRGBABytes(255, uint8_t(l * 2), 0, 255), ColorRGBABytes(0, 255, uint8_t(l * 2), 128));
            for (int p = 0; p < kLinePoints; ++p)
            {
                // Dividing by one less than the point count puts the ends exactly on the borders:
                // point 0 at -8 and point 49 at 8. The lines' base heights climb by 0.14 from -7
                // to 6.86, and the sine adds up to 0.3 either way.
                const float x = -8.0f + 16.0f * float(p) / (kLinePoints - 1);
                line.SetPosition(p, Vector3f(x, -7.0f + 0.14f * float(l) + 0.3f * std::sin(x + float(l)), 0));
            }
        }
        return true;
    }

    static void RenderFrame() { RenderCamerasFrame(); }

    void Record()
    {
        // Fills the frame that the replay benchmark plays back, and an error returned here makes
        // both line benchmarks skip. One more frame is then drawn while the scene is still being
        // set up, ahead of any timing.
        error = RecordCamerasFrame(kTargetSize, frame);
        RenderFrame();
    }
};

LineScene& GetLineScene()
{
    static LineScene s_Scene;
    return s_Scene;
}

void BM_LineFrame(benchmark::State& state)
{
    LineScene& scene = GetLineScene();
    if (!scene.error.empty())
    {
        // Skipping marks the benchmark as failed with the reason, and the return keeps the code
        // below from using a frame that may not exist.
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state)
        LineScene::RenderFrame();
    state.SetItemsProcessed(state.iterations() * kLineCount);
    state.counters["gl_calls"] = double(scene.frame->GetCallCount());
}
// Wall time is used because the driver may draw on threads of its own, whose work the main
// thread's CPU time would miss. Five repetitions are shown as aggregates only, which makes noise
// between runs visible.
BENCHMARK(BM_LineFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_ReplayOfTheLineFrame(benchmark::State& state)
{
    LineScene& scene = GetLineScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    // The same line count as in BM_LineFrame goes in, so the replay and the engine's frame are
    // measured against equal work.
    RunReplay(state, *scene.frame, kLineCount);
}
BENCHMARK(BM_ReplayOfTheLineFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
}  // namespace

BENCHMARK_MAIN();
