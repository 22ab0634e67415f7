// A 513 x 513 terrain (512 x 60 x 512 world units of hills) seen from ten camera positions on
// Mesa's OpenGL ES 2.0, into a 256 x 256 target: per position the terrain renderer's selection,
// constraints and emission, then every emitted patch drawn (buffers refilled where patches
// changed) and glFinish; beside drawing, per position, the same triangles as one Mesh made
// beforehand, ending in glFinish too. Both draw through the device with one material that colours
// by height, so the ratio terrain / mesh (of the medians) is what the quad tree costs on top of
// drawing its triangles. Before timing, each position's two pictures are read back: their
// coverage and mean colour must agree.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Rendering/DrawMeshNow.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"
#include "Runtime/Terrain/PatchIndexStrips.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Tools/Common/ToolObjectModel.h"

namespace
{
constexpr int kTargetSize = 256;
constexpr int kSide = 513;
constexpr float kFieldOfView = 60.0f;
constexpr float kNear = 0.3f;
constexpr float kPixelError = 5.0f;

const Vector3f kCameras[10] = {
    Vector3f(256, 80, -40),  Vector3f(100, 60, 100),  Vector3f(400, 90, 120), Vector3f(256, 150, 216),
    Vector3f(30, 70, 480),   Vector3f(480, 120, 30),  Vector3f(256, 300, -200), Vector3f(200, 65, 300),
    Vector3f(350, 200, 450), Vector3f(-100, 110, 256),
};

// Coloured by height, so that a patch at the wrong height or place changes the picture's colour
// and not only its coverage.
const char* kHeightShader = R"(Shader "Bench/Height" {
SubShader {
    Pass {
        Lighting Off
        Cull Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
varying mediump float xlv_height;
void main()
{
    xlv_height = _glesVertex.y / 60.0;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
varying mediump float xlv_height;
void main()
{
    gl_FragColor = vec4(xlv_height, 0.5, 1.0 - xlv_height, 1.0);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
"!!GLES"
            }
        }
    }
}
})";

// Column-major: a view looking from eye at the terrain's centre.
Matrix4x4f View(const Vector3f& eye)
{
    const Vector3f target(256, 20, 256);
    Vector3f f = target - eye;
    f = f / Magnitude(f);
    Vector3f s = Cross(f, Vector3f(0, 1, 0));
    s = s / Magnitude(s);
    const Vector3f u = Cross(s, f);
    const float view[16] = {s.x, u.x, -f.x, 0, s.y, u.y, -f.y, 0, s.z, u.z, -f.z, 0,
                            -Dot(s, eye), -Dot(u, eye), Dot(f, eye), 1};
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix[i] = view[i];
    return matrix;
}

struct Scene
{
    GLES20TestContext context{kTargetSize};
    TestShaderRuntime shaderRuntime;
    TerrainData* terrain = nullptr;
    std::unique_ptr<TerrainRenderer> renderer;
    IntermediateRenderers frame;
    std::vector<Mesh*> meshes;
    Orvun::Material* material = nullptr;
    const VertexChannelBindings* bindings = nullptr;
    Matrix4x4f projection;
    Matrix4x4f views[10];
    size_t triangles = 0;
    std::string error;

    Scene()
    {
        if (!context.Error().empty())
        {
            error = "no OpenGL ES 2.0 context: " + context.Error();
            return;
        }
        StartToolObjectModel(nullptr);
        context.Bind();
        shaderRuntime.Start([] { return CreateGLES20Device(GLES20PlatformInfo()); });
        // The splat passes look their shaders up; none are loaded, so they draw with one pass.
        SetGameManager(kScriptMapperSlot, CreateGameManagerFromCode(ScriptMapper::kClassID));
        terrain = TerrainData::CreateFromScript();
        Heightmap& heightmap = terrain->GetHeightmap();
        heightmap.SetResolution(kSide);
        heightmap.SetSize(Vector3f(512, 60, 512));
        std::vector<float> heights(static_cast<size_t>(kSide) * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                heights[static_cast<size_t>(y) * kSide + x] =
                    0.5f + 0.3f * std::sin(x * 0.02f) * std::cos(y * 0.03f) + 0.05f * std::sin(x * 0.3f + y * 0.2f);
        heightmap.SetHeights(0, 0, kSide, kSide, heights.data(), false);
        renderer.reset(new TerrainRenderer(PPtr<TerrainData>(terrain), Vector3f::zero, -1));

        material = Orvun::Material::CreateWithShaderText(kHeightShader, 0);
        bindings = material ? material->SetPass(0, 0) : nullptr;
        if (!bindings)
        {
            error = "the height shader has no pass to draw with";
            return;
        }
        projection.SetPerspective(kFieldOfView, 1.0f, kNear, 2000.0f);
        for (int i = 0; i < 10; ++i)
        {
            views[i] = View(kCameras[i]);
            if (!BuildMesh(i))
                return;
        }
        ComparePictures();
    }

    std::vector<uint8_t> Picture()
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(kTargetSize) * kTargetSize * 4);
        gGL.ReadPixels(0, 0, kTargetSize, kTargetSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    struct Look
    {
        size_t covered = 0;
        double mean[3] = {0, 0, 0};
    };

    static Look LookOf(const std::vector<uint8_t>& pixels)
    {
        Look look;
        for (size_t at = 0; at < pixels.size(); at += 4)
        {
            if (pixels[at + 1] == 0)
                continue;
            ++look.covered;
            for (int c = 0; c < 3; ++c)
                look.mean[c] += pixels[at + size_t(c)];
        }
        for (double& channel : look.mean)
            channel /= double(std::max<size_t>(look.covered, 1));
        return look;
    }

    // A broken selection, emission or refill shows as coverage or colour the one mesh draws and
    // the terrain does not (or the other way round). The terrain goes first so that its buffers
    // are refilled as the timed frames refill them.
    void ComparePictures()
    {
        const size_t pixels = size_t(kTargetSize) * kTargetSize;
        for (int position = 0; position < 10 && error.empty(); ++position)
        {
            DrawTerrain(position);
            const Look drawn = LookOf(Picture());
            DrawMesh(position);
            const Look expected = LookOf(Picture());
            const size_t coverageGap = std::max(drawn.covered, expected.covered) -
                                       std::min(drawn.covered, expected.covered);
            double colourGap = 0;
            for (int c = 0; c < 3; ++c)
                colourGap = std::max(colourGap, std::fabs(drawn.mean[c] - expected.mean[c]));
            // Every position sees the hills over far more than a tenth of the target; the two
            // sides' coverage agrees to a thousandth of it and their mean colour to one level.
            if (expected.covered < pixels / 10 || coverageGap > pixels / 1000 || colourGap > 1.0)
                error = "position " + std::to_string(position) + ": the terrain covers " +
                        std::to_string(drawn.covered) + " pixels and the mesh " + std::to_string(expected.covered) +
                        " of " + std::to_string(pixels) + ", their mean colours " + std::to_string(colourGap) +
                        " levels apart";
        }
    }

    void Select(int position)
    {
        renderer->SetupLOD(kCameras[position], kFieldOfView, kNear, kTargetSize, 0, kPixelError, 1000.0f);
        renderer->EnforceLODConstraints();
    }

    // The drawn patches of the position's selection as one triangle-list mesh.
    bool BuildMesh(int position)
    {
        Select(position);
        const Heightmap& heightmap = terrain->GetHeightmap();
        std::vector<Vector3f> vertices;
        std::vector<uint32_t> indices;
        std::vector<float> patchVertices(289 * Heightmap::kPatchVertexFloats);
        for (const QuadTreeNode& patch : renderer->GetPatches())
        {
            if (patch.state != QuadTreeNode::kDrawn)
                continue;
            const uint32_t base = static_cast<uint32_t>(vertices.size());
            heightmap.FillPatchVertices(patch.x, patch.y, patch.level, renderer.get(), patchVertices.data());
            for (int v = 0; v < 289; ++v)
            {
                const float* p = &patchVertices[static_cast<size_t>(v) * Heightmap::kPatchVertexFloats];
                vertices.push_back(Vector3f(p[0], p[1], p[2]));
            }
            const PatchIndexStrip strip = GetIndicesForEdgeMask(renderer->CalculateEdgeMask(patch));
            for (uint32_t i = 2; i < strip.count; ++i)
            {
                const uint32_t a = strip.indices[i - 2], b = strip.indices[i - 1], c = strip.indices[i];
                if (a == b || b == c || a == c)
                    continue;
                const bool odd = (i & 1) != 0;
                indices.insert(indices.end(), {base + (odd ? b : a), base + (odd ? a : b), base + c});
            }
        }
        if (vertices.size() > Mesh::kMaxVertexCount)
        {
            error = "position " + std::to_string(position) + " draws more vertices than one mesh holds";
            return false;
        }
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(ClassID::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->ResetDefaults();
        mesh->SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles);
        meshes.push_back(mesh);
        triangles += indices.size() / 3;
        return true;
    }

    void Begin(int position)
    {
        GfxDevice& device = *CurrentGfxDevice();
        material->SetPass(0, 0);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(views[position]);
        gGL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void DrawTerrain(int position)
    {
        Select(position);
        renderer->Render(0, false, nullptr, frame);
        Begin(position);
        for (size_t i = 0; i < frame.GetCount(); ++i)
            frame.GetNodes()[i].renderer->Render(0, *bindings);
        frame.Clear();
    }

    void DrawMesh(int position)
    {
        Begin(position);
        DrawMeshSubset(*bindings, *meshes[static_cast<size_t>(position)], 0);
    }

    void TerrainFrame()
    {
        for (int position = 0; position < 10; ++position)
            DrawTerrain(position);
        gGL.Finish();
    }

    void MeshFrame()
    {
        for (int position = 0; position < 10; ++position)
            DrawMesh(position);
        gGL.Finish();
    }
};

Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void BM_TerrainFromTenCameras(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state)
        scene.TerrainFrame();
    state.counters["triangles"] = double(scene.triangles);
}
BENCHMARK(BM_TerrainFromTenCameras)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_SameTrianglesAsOneMeshEach(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state)
        scene.MeshFrame();
    state.counters["triangles"] = double(scene.triangles);
}
BENCHMARK(BM_SameTrianglesAsOneMeshEach)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
}  // namespace

BENCHMARK_MAIN();
