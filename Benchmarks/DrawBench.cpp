// Drawing through the OpenGL ES 2.0 device into a 1 x 1 target on Mesa, each beside the same GL
// calls issued raw through gGL: 1,000 mesh draws, and dynamic chunks of 4,000 vertices.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GLES20/VBOGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"

namespace
{
// The fixture's constructor makes the context, the device and one quad mesh, and its warm-up draw
// leaves a program in use and the vertex attributes enabled. The raw benchmarks lean on that
// state: they set neither up themselves, so they must get the fixture first. Every timed iteration
// ends in Finish, which makes the time cover the execution of the GL commands as well as their
// issue. The raw sides bind buffers without the device knowing, so they end by making it forget
// its recorded bindings.
constexpr int kDrawsPerIteration = 1000;
constexpr uint32_t kChunkVertices = 4000;

// 16 bytes: three floats, then the colour at offset 12. The stream layout, the raw attribute
// pointers and the chunk copy all rely on this.
struct Vertex
{
    float x, y, z;
    uint32_t color;
};

// Member order matters: the context is declared before the device, so it is destroyed after it.
// The destructor body runs before either goes, while the device can still delete the mesh.
struct Fixture
{
    GLES20TestContext context{1};
    std::unique_ptr<GfxDeviceGLES20> device;
    VertexChannelBindings bindings;
    VBO* mesh = nullptr;

    Fixture()
    {
        // The context has to be current before the device is created or any GL call is made.
        context.Bind();
        device.reset(CreateGLES20Device(GLES20PlatformInfo()));
        bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
        bindings.Bind(kShaderChannelColor, kVertexCompColor);
        // Static, so the pointers given to the VBO stay valid after the constructor returns. The
        // corners at -1 and 1 fill clip space under an identity matrix.
        static const Vertex quad[4] = {{-1, -1, 0, ~0u}, {1, -1, 0, ~0u}, {1, 1, 0, ~0u}, {-1, 1, 0, ~0u}};
        static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        VertexData data;
        data.vertexCount = 4;
        data.data = reinterpret_cast<const uint8_t*>(quad);
        data.streams[0] = {(1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 0, sizeof(Vertex)};
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
        mesh = device->CreateVBO();
        mesh->UpdateVertexData(data);
        mesh->UpdateIndexData(IndexData{indices, 6});
        // One draw makes the generated program, so both sides then use the same one.
        mesh->DrawVBO(bindings, 0, 6, kPrimitiveTriangles, 0, 4);
        gGL.Finish();
    }

    ~Fixture() { device->DeleteVBO(mesh); }
};

Fixture& GetFixture()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void BM_DeviceDrawVBO(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        // A single Finish follows the 1000 draws, so the cost of waiting is spread thinly over
        // them.
        for (int draw = 0; draw < kDrawsPerIteration; ++draw)
            fixture.mesh->DrawVBO(fixture.bindings, 0, 6, kPrimitiveTriangles, 0, 4);
        gGL.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerIteration);
}
BENCHMARK(BM_DeviceDrawVBO);

// What a draw of the mesh issues once the state is set: buffers, pointers, program, matrix, draw.
void BM_RawDrawElements(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    GLES2VBO& mesh = static_cast<GLES2VBO&>(*fixture.mesh);
    GLint program = 0;
    // Reads back the program the device's last draw left in use. It and the uniform location are
    // fetched once, outside the timing.
    gGL.GetIntegerv(GL_CURRENT_PROGRAM, &program);
    const GLint mvp = gGL.GetUniformLocation(GLuint(program), "glstate_matrix_mvp");
    for (auto _ : state)
    {
        for (int draw = 0; draw < kDrawsPerIteration; ++draw)
        {
            gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.GetIndexBuffer());
            // The vertex buffer must be bound before the attribute pointers are set, since each
            // pointer captures the buffer bound at that moment; the offsets 0 and 12 are then
            // relative to it.
            gGL.BindBuffer(GL_ARRAY_BUFFER, mesh.GetVertexBuffer(0));
            gGL.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
            gGL.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
            gGL.UseProgram(GLuint(program));
            gGL.UniformMatrix4fv(mvp, 1, GL_FALSE, Matrix4x4f::identity.m_Data);
            gGL.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        gGL.Finish();
    }
    ForgetBufferBindingsGLES20();
    state.SetItemsProcessed(state.iterations() * kDrawsPerIteration);
}
BENCHMARK(BM_RawDrawElements);

// x cycles through -1, 0, 1 and y through -0.5, 0.5, so vertex 5 is (1, 0.5). No three neighbours
// lie on one line, so each triangle of the strip has an area.
std::vector<Vertex> ChunkVertices()
{
    std::vector<Vertex> vertices(kChunkVertices);
    for (uint32_t vertex = 0; vertex < kChunkVertices; ++vertex)
        vertices[vertex] = {float(vertex % 3) - 1.0f, float(vertex % 2) - 0.5f, 0, ~0u};
    return vertices;
}

void BM_DeviceDynamicChunk(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const std::vector<Vertex> source = ChunkVertices();
    DynamicVBO& dynamic = fixture.device->GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    for (auto _ : state)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        // Asks for no indices, as the strip is drawn in vertex order. The copy below needs the
        // chunk interleaved just as Vertex is, position then colour.
        dynamic.GetChunk(mask, kChunkVertices, 0, kDrawTriangleStrip, &vertices, &indices);
        std::memcpy(vertices, source.data(), source.size() * sizeof(Vertex));
        dynamic.ReleaseChunk(kChunkVertices, 0);
        dynamic.DrawChunk(fixture.bindings);
        gGL.Finish();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(source.size() * sizeof(Vertex)));
}
BENCHMARK(BM_DeviceDynamicChunk);

// The same bytes into one stream buffer and the same strip drawn from it.
void BM_RawDynamicChunk(benchmark::State& state)
{
    // Called for the state it sets up; the loop below chooses no program of its own.
    GetFixture();
    const std::vector<Vertex> source = ChunkVertices();
    GLuint buffer = 0;
    gGL.GenBuffers(1, &buffer);
    gGL.BindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizeiptr bytes = GLsizeiptr(source.size() * sizeof(Vertex));
    // Reserves 4000 * 16 = 64000 bytes once without filling them; each iteration then overwrites
    // the same storage.
    gGL.BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    // Gives this side a copy in memory before the upload, to match the memcpy into the device's
    // chunk.
    std::vector<Vertex> staging(source.size());
    for (auto _ : state)
    {
        std::memcpy(staging.data(), source.data(), size_t(bytes));
        gGL.BindBuffer(GL_ARRAY_BUFFER, buffer);
        gGL.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging.data());
        gGL.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        gGL.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
        gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(source.size()));
        gGL.Finish();
    }
    gGL.DeleteBuffers(1, &buffer);
    // Drawn behind the device's back: its later draws must set their own bindings again.
    ForgetBufferBindingsGLES20();
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_RawDynamicChunk);
}

BENCHMARK_MAIN();
