// Drawing on Mesa's OpenGL ES 2.0: meshes through GLES2VBO with a generated fixed-function program
// and with a GLSL program, dynamic chunks, immediate geometry; pixels read back, GL calls counted.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "GLES20DeviceTest.h"
#include "Runtime/Graphics/GLES20/FixedFunctionProgramCacheGLES20.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/Graphics/GLES20/VBOGLES20.h"
#include "Runtime/Graphics/ShaderPropertySource.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"

// The shader runtime's texture environment, as these tests stand in for it.
namespace ShaderLab
{
// Defined here so that a test can fill in a stage itself. The device is handed pointers to stages
// and learns what is in them through the describeTextureStage hook, which copies desc out.
struct TextureStage
{
    TextureStageDesc desc;
};
}

namespace
{
// In the order ReadPixel returns them: red in the lowest byte, alpha in the highest. The same
// values serve as vertex colours for the fixed-function draws, so a colour put in can be compared
// directly with the pixel read out.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;
constexpr uint32_t kBlack = 0xFF000000u;

// Position (3 floats) and colour (4 bytes) in one stream.
struct ColoredVertex
{
    // 12 bytes of position and 4 of colour: the colour's offset of 12 and the stride of 16 in the
    // vertex layouts below rest on this.
    float x, y, z;
    uint32_t color;
};

// Describes the caller's vertices without copying them: data points into the vector, which must
// stay alive and unchanged until the description has been used.
VertexData ColoredVertices(const std::vector<ColoredVertex>& vertices)
{
    VertexData data;
    data.vertexCount = uint32_t(vertices.size());
    data.data = reinterpret_cast<const uint8_t*>(vertices.data());
    data.streams[0] = {(1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 0, sizeof(ColoredVertex)};
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
    return data;
}

// A quad from (x0, y0) to (x1, y1) in clip space, counter-clockwise.
void AddQuad(std::vector<ColoredVertex>& vertices, float x0, float y0, float x1, float y1, uint32_t color)
{
    // Adds four vertices, so quad n starts at index 4n and is drawn as triangles with 4n + (0, 1,
    // 2, 0, 2, 3). Quad primitives take the four in this order as they are.
    vertices.push_back({x0, y0, 0, color});
    vertices.push_back({x1, y0, 0, color});
    vertices.push_back({x1, y1, 0, color});
    vertices.push_back({x0, y1, 0, color});
}

// Joins the mesh's position and colour channels to the matching vertex inputs; the draws without a
// GLSL program of their own use it.
VertexChannelBindings PositionAndColor()
{
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
    bindings.Bind(kShaderChannelColor, kVertexCompColor);
    return bindings;
}

// The vertex stage swaps red and blue. A vertex colour of 0xFFFF0000 arrives as (0, 0, 1, 1) and
// leaves as (1, 0, 0, 1), so it shows as red, which tells this program's output from that of the
// fixed-function one.
const char kVertexColorProgram[] = R"(!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
varying lowp vec4 color;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    color = _glesColor.bgra;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 color;
void main()
{
    gl_FragColor = color;
}
#endif
)";

class DrawGLES20Test : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        PrepareFlatDrawing(*m_Device);
    }

    // Deletes the meshes the tests made, then asks GL for an error while the context is still
    // there. An error left by any call of the test, or by the deletions, fails the test here even
    // if its pixels were right.
    void TearDown() override
    {
        for (VBO* vbo : m_VBOs)
            m_Device->DeleteVBO(vbo);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        GLES20DeviceTest::TearDown();
    }

    // Uploads both arrays before it returns, so a test may pass a temporary list of indices. The
    // mesh belongs to m_VBOs and is deleted in TearDown; a test must not delete it. The cast holds
    // because this fixture's device makes GLES2VBO objects.
    GLES2VBO& MakeMesh(const std::vector<ColoredVertex>& vertices, const std::vector<uint16_t>& indices)
    {
        VBO* vbo = m_Device->CreateVBO();
        m_VBOs.push_back(vbo);
        vbo->UpdateVertexData(ColoredVertices(vertices));
        IndexData indexData;
        indexData.indices = indices.data();
        indexData.count = uint32_t(indices.size());
        vbo->UpdateIndexData(indexData);
        return static_cast<GLES2VBO&>(*vbo);
    }

    // The target is 16 x 16 with y upwards, so a clip coordinate c lands at (c + 1) * 8. Pixel 2
    // has its centre at 2.5 / 8 - 1 = -0.6875, well inside the lower left quarter, and pixel 13 at
    // 0.6875 in the upper right.
    uint32_t Pixel(int x, int y) const { return Context().ReadPixel(x, y); }

    // The index count of each glDrawElements lands in `drawn`; the draw still happens.
    static void RecordIndexCounts(GLCallCounter& counter, GLsizei& drawn)
    {
        // The GL table holds plain function pointers, so the lambda cannot capture and finds its
        // target through this static. `drawn` must therefore outlive the last draw made through
        // the counter, and it keeps the count of the latest draw alone.
        static GLsizei* s_Drawn;
        s_Drawn = &drawn;
        counter.GetForwardTable().DrawElements = [](GLenum mode, GLsizei count, GLenum type, const void* indices) {
            *s_Drawn = count;
            // Calls the library's own entry, not the counted table, which would lead back into
            // this function.
            GetLibraryGLES20Functions().DrawElements(mode, count, type, indices);
        };
    }

    // Every mesh a test creates goes in here, those made without MakeMesh too, or TearDown would
    // not delete it.
    std::vector<VBO*> m_VBOs;
};

TEST_F(DrawGLES20Test, AMeshDrawsThroughTheGeneratedFixedFunctionProgram)
{
    std::vector<ColoredVertex> vertices;
    AddQuad(vertices, -1, -1, 0, 0, kRed);
    AddQuad(vertices, 0, 0, 1, 1, kGreen);
    const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    GLES2VBO& mesh = MakeMesh(vertices, indices);
    EXPECT_TRUE(mesh.UsesGLVertexBuffers());
    EXPECT_EQ(0u, mesh.GetRuntimeMemorySize()) << "a static mesh drops its CPU copy after upload";

    // The arguments after the bindings are the byte offset into the indices, the index count, the
    // primitive, the first vertex and the vertex count.
    mesh.DrawVBO(PositionAndColor(), 0, 12, kPrimitiveTriangles, 0, 8);
    EXPECT_EQ(kRed, Pixel(2, 2));
    EXPECT_EQ(kGreen, Pixel(13, 13));
    EXPECT_EQ(kBlack, Pixel(13, 2));
    EXPECT_EQ(1u, m_Device->GetFrameStats().GetCounters().drawCalls);
    EXPECT_EQ(4u, m_Device->GetFrameStats().GetCounters().triangles);
    EXPECT_EQ(1u, m_Device->GetFixedFunctionPrograms().GetProgramCount());

    // A range of the index data: only the second quad.
    m_Device->Clear(kGfxClearColor, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    // The offset is in bytes: the second quad starts at index 6, and 6 indices of 2 bytes are 12.
    mesh.DrawVBO(PositionAndColor(), 12, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_EQ(kBlack, Pixel(2, 2));
    EXPECT_EQ(kGreen, Pixel(13, 13));
}

TEST_F(DrawGLES20Test, AMeshDrawsThroughAGLSLProgramWithTheBuiltInMatrices)
{
    ProgramOutputRecord output;
    std::unique_ptr<GpuProgram> program(m_Device->CreateGpuProgram(kVertexColorProgram, output));
    ASSERT_TRUE(program && program->IsSupported());
    std::vector<ColoredVertex> vertices;
    // Colour bytes as the program reads them swizzled: blue in the low byte shows red.
    AddQuad(vertices, 0, 0, 1, 1, 0xFFFF0000u);
    GLES2VBO& mesh = MakeMesh(vertices, {0, 1, 2, 0, 2, 3});

    // The three arrays are indexed by shader type and go together: the program in slot 1, its
    // parameters and its values. This program has no values besides the built-in matrix, so its
    // buffer stays null.
    GpuProgram* programs[kShaderTypeCount] = {nullptr, program.get()};
    const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, output.FindParameters()};
    const uint8_t* buffers[kShaderTypeCount] = {};
    m_Device->SetShadersThreadable(programs, params, buffers);
    // The world matrix moves the quad to the lower left quarter.
    Matrix4x4f world;
    world.SetIdentity();
    world.SetPosition(Vector3f(-1, -1, 0));
    m_Device->SetWorldMatrix(world);
    // The bindings come from compiling the program, which knows the attributes it reads.
    mesh.DrawVBO(*output.FindChannelBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(kRed, Pixel(2, 2));
    EXPECT_EQ(kBlack, Pixel(13, 13));
    // A draw with a GLSL program set must not make a fixed-function program as well.
    EXPECT_EQ(0u, m_Device->GetFixedFunctionPrograms().GetProgramCount());
}

const char kTexturedProgram[] = R"(!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying mediump vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 uv;
void main()
{
    gl_FragColor = texture2D(_MainTex, uv);
}
#endif
)";

TEST_F(DrawGLES20Test, ATexturedMeshSamplesItsUploadedTexture)
{
    // 2 x 2 texels: red, green / blue, white (rows bottom up), nearest filtering.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Made outside m_VBOs, so the test deletes the texture itself at its end.
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
    m_Device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);

    ProgramOutputRecord output;
    std::unique_ptr<GpuProgram> program(m_Device->CreateGpuProgram(kTexturedProgram, output));
    ASSERT_TRUE(program && program->IsSupported());
    // The value buffer below holds a single TexEnvData, so the program must ask for exactly one
    // texture.
    ASSERT_EQ(1u, output.FindParameters()->GetTextureParams().size());

    // Position and one texture coordinate, two streams.
    struct Position
    {
        float x, y, z;
    };
    const Position positions[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // Each corner's coordinate follows its position, so the texture covers the target once and
    // each texel fills a quarter of it.
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    // VertexData has one data pointer, so both streams share a block: 48 bytes of positions, then
    // 32 of coordinates. Stream 1 therefore starts at 48 with a stride of 8, and its channel's
    // offset counts from the start of that stream.
    std::vector<uint8_t> bytes(sizeof(positions) + sizeof(uvs));
    std::memcpy(bytes.data(), positions, sizeof(positions));
    std::memcpy(bytes.data() + sizeof(positions), uvs, sizeof(uvs));
    VertexData data;
    data.vertexCount = 4;
    data.data = bytes.data();
    data.streams[0] = {1u << kShaderChannelVertex, 0, sizeof(Position)};
    data.streams[1] = {1u << kShaderChannelTexCoord0, uint32_t(sizeof(positions)), 8};
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelTexCoord0] = {1, 0, kChannelFormatFloat, 2};
    VBO* vbo = m_Device->CreateVBO();
    m_VBOs.push_back(vbo);
    vbo->UpdateVertexData(data);
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    IndexData indices;
    indices.indices = order;
    indices.count = 6;
    vbo->UpdateIndexData(indices);

    TexEnvData environment = {};
    environment.matrix = Matrix4x4f::identity;
    environment.textureID = texture;
    environment.packedState = kTexDim2D | (1u << 8);
    GpuProgram* programs[kShaderTypeCount] = {nullptr, program.get()};
    const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, output.FindParameters()};
    // The program's values are raw bytes laid out by its parameters; here they are one TexEnvData.
    // The texture is found through it and not through a separate bind call.
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(&environment)};
    m_Device->SetShadersThreadable(programs, params, buffers);
    vbo->DrawVBO(*output.FindChannelBindings(), 0, 6, kPrimitiveTriangles, 0, 4);
    // Pixel 3 samples at 3.5 / 16 = 0.22 and pixel 12 at 0.78, one on each side of the texel
    // border at 0.5. With nearest filtering the colours come out exact.
    EXPECT_EQ(kRed, Pixel(3, 3));
    EXPECT_EQ(kGreen, Pixel(12, 3));
    EXPECT_EQ(kBlue, Pixel(3, 12));
    EXPECT_EQ(0xFFFFFFFFu, Pixel(12, 12));
    m_Device->DeleteTexture(texture);
}

TEST_F(DrawGLES20Test, AMaterialPropertyBlockOverridesTheProgramsValuesForOneDraw)
{
    ProgramOutputRecord output;
    std::unique_ptr<GpuProgram> program(m_Device->CreateGpuProgram(kGLESColorProgram, output));
    ASSERT_TRUE(program && program->IsSupported());
    std::vector<ColoredVertex> vertices;
    // The vertex colour is 0, so the red and green seen below can only come from the program's
    // values.
    AddQuad(vertices, -1, -1, 1, 1, 0);
    GLES2VBO& mesh = MakeMesh(vertices, {0, 1, 2, 0, 2, 3});
    const float red[4] = {1, 0, 0, 1};
    GpuProgram* programs[kShaderTypeCount] = {nullptr, program.get()};
    const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, output.FindParameters()};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(red)};
    m_Device->SetShadersThreadable(programs, params, buffers);

    // The entries point into this array: the third field is the number of floats and the last the
    // position of the first. Entry 0 takes values 0 to 3, which are green, and entry 1 takes value
    // 4. The third entry would need values 3 to 6 of five.
    const float values[5] = {0, 1, 0, 1, 7};
    const MaterialPropertyEntry entries[3] = {
        {m_Names.Find("_Color"), 1, 4, 0, 0, 1, 0},
        {m_Names.Find("_Missing"), 1, 1, 0, 0, 1, 4},
        {m_Names.Find("_Color"), 1, 4, 0, 0, 1, 3}, // reaches past the values: skipped
    };
    m_Device->SetMaterialProperties(entries, 3, values, 5);
    mesh.DrawVBO(PositionAndColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(kGreen, Pixel(8, 8));
    EXPECT_TRUE(m_Device->GetMaterialPropertyEntries().empty()) << "a block lasts one draw";

    // The same draw without a new block gives red again: the override did not write into the
    // program's own values.
    mesh.DrawVBO(PositionAndColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(kRed, Pixel(8, 8));
}

// One texture by name and one colour, as a property sheet gives them.
class OneTextureSheet : public ShaderPropertySource
{
public:
    OneTextureSheet(int nameID, TextureID texture) : m_NameID(nameID), m_Texture(texture) {}

    // A property the sheet lacks is answered by kShaderPropertyNotFound, a null source and a
    // neutral value. The location tells a caller that the 0 is not a stored value, so it must be
    // written on every path.
    float GetFloat(int, ShaderPropertyLocation& location, const void*& source) const override
    {
        location = kShaderPropertyNotFound;
        source = nullptr;
        return 0.0f;
    }
    // Answers blue for any name, which is why the fixed-function test may use an arbitrary
    // property as a stage's constant colour.
    Vector4f GetVector(int, ShaderPropertyLocation& location, const void*& source) const override
    {
        location = kShaderPropertyInSheet;
        source = nullptr;
        return Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    }
    int GetFloatArray(int, float*, int, ShaderPropertyLocation& location, const void*& source) const override
    {
        location = kShaderPropertyNotFound;
        source = nullptr;
        return 0;
    }
    // Matches by name alone and takes the dimension the caller asks for. On a miss it reports not
    // found and leaves outData untouched; on a hit it clears outData first, so fields it does not
    // set hold no leftovers.
    bool ResolveTexEnv(int nameID, TextureDimension dimension, TexEnvData& outData, ShaderPropertyLocation& location,
                       const void*& source) const override
    {
        source = nullptr;
        location = nameID == m_NameID ? kShaderPropertyInSheet : kShaderPropertyNotFound;
        if (nameID != m_NameID)
            return false;
        outData = TexEnvData();
        outData.matrix = Matrix4x4f::identity;
        outData.textureID = m_Texture;
        outData.packedState = uint32_t(dimension) | (1u << 8);
        return true;
    }
    ComputeBufferID GetBuffer(int, ShaderPropertyLocation& location, const void*& source) const override
    {
        location = kShaderPropertyNotFound;
        source = nullptr;
        return 0;
    }

private:
    int m_NameID;
    TextureID m_Texture;
};

// Packed combiners: source 0 in bits 16-17, source 1 in bits 0-1, the operation in bits 8-15,
// the scale in bits 24-31.
constexpr uint32_t kReplaceWithTexture = (1u << 24) | (1u << 16);
// Read by the layout above: scale 1, source 0 = 1 (the texture), operation 1 (multiply), source 1
// = 2 (the stage's constant). The replacing combiner differs in having operation 0 and so needs no
// second source.
constexpr uint32_t kTextureTimesConstant = (1u << 24) | (1u << 16) | (1u << 8) | 2u;

TEST_F(DrawGLES20Test, ATexturedMeshDrawsThroughAFixedFunctionPass)
{
    ShaderRuntimeHooks& hooks = GetShaderRuntimeHooks();
    // The hooks are global, so the whole set is kept and put back at the end of the test.
    const ShaderRuntimeHooks saved = hooks;
    hooks.describeTextureStage = [](const ShaderLab::TextureStage* stage, TextureStageDesc& out) {
        out = stage->desc;
        return true;
    };
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
    m_Device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);

    struct TexturedVertex
    {
        float x, y, z, u, v;
    };
    // One stream this time: the texture coordinate follows the position at byte 12 of a 20-byte
    // vertex.
    const TexturedVertex quad[4] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {1, 1, 0, 1, 1}, {-1, 1, 0, 0, 1}};
    VertexData data;
    data.vertexCount = 4;
    data.data = reinterpret_cast<const uint8_t*>(quad);
    data.streams[0] = {(1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), 0, sizeof(TexturedVertex)};
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelTexCoord0] = {0, 12, kChannelFormatFloat, 2};
    VBO* vbo = m_Device->CreateVBO();
    m_VBOs.push_back(vbo);
    vbo->UpdateVertexData(data);
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    vbo->UpdateIndexData(IndexData{order, 6});
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
    bindings.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);

    const int nameID = m_Names.Find("_MainTex");
    OneTextureSheet sheet(nameID, texture);
    // Bottom right samples the green texel and top left the blue one. Multiplied by the constant
    // blue, green (0, 1, 0) becomes black and blue stays blue, so the pair of pixels tells the two
    // combiners apart.
    const struct
    {
        const char* name;
        uint32_t combiner;
        uint32_t bottomRight, topLeft;
    } cases[] = {
        {"the texture as it is", kReplaceWithTexture, kGreen, kBlue},
        {"the texture times the stage's constant blue", kTextureTimesConstant, kBlack, kBlue},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShaderLab::TextureStage stage;
        stage.desc.textureNameID = nameID;
        stage.desc.constantColorNameID = nameID + 1; // any property: the sheet answers blue
        stage.desc.colorCombiner = stage.desc.alphaCombiner = c.combiner;
        const ShaderLab::TextureStage* stages[1] = {&stage};
        // Resolves the stage's names through the sheet and returns a handle. The same sheet is
        // passed again when the combiners are set, to supply the values for the draw.
        TextureCombinersHandle combiners = m_Device->CreateTextureCombiners(1, stages, &sheet, false, false);
        ASSERT_TRUE(combiners.IsValid());
        m_Device->SetTextureCombiners(combiners, &sheet);
        vbo->DrawVBO(bindings, 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_EQ(c.bottomRight, Pixel(12, 3));
        EXPECT_EQ(c.topLeft, Pixel(3, 12));
        m_Device->DeleteTextureCombiners(combiners);
        // Deleting resets the caller's handle, so it cannot be used again by mistake.
        EXPECT_FALSE(combiners.IsValid());
    }
    EXPECT_EQ(2u, m_Device->GetFixedFunctionPrograms().GetProgramCount()) << "one generated program per combiner";

    // The limit is lowered to four attributes, which leaves no place for even one stage, and
    // creation must answer with an invalid handle instead of a program that cannot link.
    gGraphicsCaps.maxVertexAttribs = 4;
    ShaderLab::TextureStage stage;
    const ShaderLab::TextureStage* stages[1] = {&stage};
    EXPECT_FALSE(m_Device->CreateTextureCombiners(1, stages, &sheet, false, false).IsValid())
        << "a stage more than the attributes hold";
    hooks = saved;
    m_Device->DeleteTexture(texture);
}

TEST_F(DrawGLES20Test, StreamsDrawFromTheirPlaceInTheBuffer)
{
    // Three positions (36 bytes), then the colours: the buffer moves the second stream to 48.
    const float positions[9] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    // One colour for the three vertices: a draw that took the source offset of 36 would read the
    // gap before 48 as its first colour, and the pixel would not be plain green.
    const uint32_t colors[3] = {kGreen, kGreen, kGreen};
    std::vector<uint8_t> bytes(sizeof(positions) + sizeof(colors));
    std::memcpy(bytes.data(), positions, sizeof(positions));
    std::memcpy(bytes.data() + sizeof(positions), colors, sizeof(colors));
    VertexData data;
    data.vertexCount = 3;
    data.data = bytes.data();
    data.streams[0] = {1u << kShaderChannelVertex, 0, 12};
    // The offset given is that in the caller's block, 36. Where the stream ends up in the GL
    // buffer is the mesh's affair, and the draw must use that place.
    data.streams[1] = {1u << kShaderChannelColor, uint32_t(sizeof(positions)), 4};
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelColor] = {1, 0, kChannelFormatColor, 1};
    VBO* vbo = m_Device->CreateVBO();
    m_VBOs.push_back(vbo);
    vbo->UpdateVertexData(data);
    const uint16_t order[3] = {0, 1, 2};
    vbo->UpdateIndexData(IndexData{order, 3});
    // The triangle reaches to 3 on two sides and so covers the whole target, the centre included.
    vbo->DrawVBO(PositionAndColor(), 0, 3, kPrimitiveTriangles, 0, 3);
    EXPECT_EQ(kGreen, Pixel(8, 8));
}

// GL ES has no quads, so 12 indices in three quads become 3 * 6 = 18 indices and 6 triangles. The
// count is read at glDrawElements, after the conversion, and the three colours show that no quad
// was lost or joined to its neighbour.
TEST_F(DrawGLES20Test, QuadsDrawAsTrianglesAndCountTwoEach)
{
    std::vector<ColoredVertex> vertices;
    AddQuad(vertices, -1, -1, 0, 0, kRed);
    AddQuad(vertices, 0, -1, 1, 0, kGreen);
    AddQuad(vertices, 0, 0, 1, 1, kBlue);
    GLES2VBO& mesh = MakeMesh(vertices, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    GLCallCounter counter;
    GLsizei drawn = 0;
    RecordIndexCounts(counter, drawn);
    mesh.DrawVBO(PositionAndColor(), 0, 12, kPrimitiveQuads, 0, 12);
    EXPECT_EQ(18, drawn);
    EXPECT_EQ(6u, m_Device->GetFrameStats().GetCounters().triangles);
    EXPECT_EQ(kRed, Pixel(2, 2));
    EXPECT_EQ(kGreen, Pixel(13, 2));
    EXPECT_EQ(kBlue, Pixel(13, 13));
}

TEST_F(DrawGLES20Test, CustomIndicesGoThroughAGLBufferWithoutClientIndexArrays)
{
    std::vector<ColoredVertex> vertices;
    AddQuad(vertices, -1, -1, 0, 0, kRed);
    AddQuad(vertices, 0, 0, 1, 1, kGreen);
    // The mesh's own indices draw the red quad alone. The custom ones name the vertices 4 to 7 of
    // the green quad, so a black pixel (2, 2) proves that the mesh's indices were not used.
    GLES2VBO& mesh = MakeMesh(vertices, {0, 1, 2, 0, 2, 3});
    const uint16_t second[6] = {4, 5, 6, 4, 6, 7};
    // Made ahead of the loop, so that the buffer writes of its creation are not counted as writes
    // of the draw.
    m_Device->GetDynamicVBO(); // its rings are made on first use
    for (bool clientIndices : {true, false})
    {
        SCOPED_TRACE(clientIndices);
        gGraphicsCaps.hasClientIndexArrays = clientIndices;
        m_Device->Clear(kGfxClearColor, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
        // Made after the clear and destroyed at the end of the pass, so each count covers one
        // draw.
        GLCallCounter counter;
        mesh.DrawCustomIndexed(PositionAndColor(), second, 6, kPrimitiveTriangles, 4, 8, 4);
        EXPECT_EQ(kGreen, Pixel(12, 12));
        EXPECT_EQ(kBlack, Pixel(2, 2));
        // With client arrays the pointer goes straight to GL and nothing is written; without them
        // exactly one write puts the indices into a buffer.
        EXPECT_EQ(clientIndices ? 0 : 1, counter.Count(kGLES20_BufferSubData) + counter.Count(kGLES20_BufferData));
    }
}

TEST_F(DrawGLES20Test, AttributeArraysChangeOnlyWhenTheWantedSetDoes)
{
    std::vector<ColoredVertex> vertices;
    AddQuad(vertices, -1, -1, 1, 1, kRed);
    GLES2VBO& mesh = MakeMesh(vertices, {0, 1, 2, 0, 2, 3});
    // The first draw switches the arrays on; counting starts after it, so the repeat must find
    // them as it wants them.
    mesh.DrawVBO(PositionAndColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    GLCallCounter counter;
    mesh.DrawVBO(PositionAndColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(0, counter.Count(kGLES20_EnableVertexAttribArray) + counter.Count(kGLES20_DisableVertexAttribArray))
        << counter.Describe();

    // A shader that also reads a tangent the mesh does not have: that array stays off.
    VertexChannelBindings withTangent = PositionAndColor();
    // An array switched on without data behind it would make GL read from a stale pointer, so what
    // is enabled is what the shader reads and the mesh has.
    withTangent.Bind(kShaderChannelTangent, VertexComponent(kVertexCompTexCoord0 + 2));
    mesh.DrawVBO(withTangent, 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(0, counter.Count(kGLES20_EnableVertexAttribArray));
    // GetEnabledVertexAttribArrays returns one bit per vertex input; the bit of the missing
    // tangent must not be among them.
    const uint32_t expected = (1u << kVertexCompVertex) | (1u << kVertexCompColor);
    EXPECT_EQ(expected, GetEnabledVertexAttribArrays());

    VertexChannelBindings positionOnly;
    positionOnly.Bind(kShaderChannelVertex, kVertexCompVertex);
    mesh.DrawVBO(positionOnly, 0, 6, kPrimitiveTriangles, 0, 4);
    // Position stays on and colour goes off: one call for the one difference, not a reset of the
    // whole set.
    EXPECT_EQ(1, counter.Count(kGLES20_DisableVertexAttribArray));
}

TEST_F(DrawGLES20Test, ARepeatedDrawOfOneMeshSendsNoBindsOrPointersAndAnotherMeshSendsItsOwn)
{
    std::vector<ColoredVertex> left, right;
    AddQuad(left, -1, -1, 0, 1, kRed);
    AddQuad(right, 0, -1, 1, 1, kGreen);
    GLES2VBO& first = MakeMesh(left, {0, 1, 2, 0, 2, 3});
    GLES2VBO& second = MakeMesh(right, {0, 1, 2, 0, 2, 3});
    // Sets up the state that the repeated draw is expected to find; the counter comes after it.
    first.DrawVBO(PositionAndColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    GLCallCounter counter;
    first.DrawVBO(PositionAndColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_EQ(0, counter.Count(kGLES20_BindBuffer) + counter.Count(kGLES20_VertexAttribPointer)) << counter.Describe();
    second.DrawVBO(PositionAndColor(), 0, 6, kPrimitiveTriangles, 0, 4);
    // Two binds, the vertex and the index buffer, and two pointers, position and colour.
    // Remembering the state must not go so far that the second mesh is drawn from the first one's
    // buffers, which the two pixels below check.
    EXPECT_EQ(2, counter.Count(kGLES20_BindBuffer)) << counter.Describe();
    EXPECT_EQ(2, counter.Count(kGLES20_VertexAttribPointer)) << counter.Describe();
    EXPECT_EQ(kRed, Pixel(4, 8));
    EXPECT_EQ(kGreen, Pixel(12, 8));
}

// A static stream uses one vertex buffer, a dynamic one three, numbered 0 to 2.
// SetVertexStreamMode is followed by UpdateVertexData in both directions, and the buffers are
// compared after that upload; 0 stands for a buffer that does not exist.
TEST_F(DrawGLES20Test, DynamicVerticesGainAndLoseTheirExtraBuffers)
{
    std::vector<ColoredVertex> vertices;
    AddQuad(vertices, -1, -1, 1, 1, kRed);
    GLES2VBO& mesh = MakeMesh(vertices, {0, 1, 2, 0, 2, 3});
    EXPECT_EQ(0u, mesh.GetVertexBuffer(1));
    mesh.SetVertexStreamMode(0, kStreamModeDynamic);
    mesh.UpdateVertexData(ColoredVertices(vertices));
    EXPECT_NE(0u, mesh.GetVertexBuffer(1));
    EXPECT_NE(0u, mesh.GetVertexBuffer(2));

    // Writing through a mapped stream changes what is drawn, without the GL's mapping (through
    // the CPU copy) and with it (which gives the copy up).
    const bool mapBuffer = gGraphicsCaps.hasMapBuffer;
    const bool mapBufferRange = gGraphicsCaps.hasMapBufferRange;
    // Both capabilities are off for the first pass, green, and the end of that pass restores them,
    // so blue is written through the GL's mapping if there is one.
    gGraphicsCaps.hasMapBuffer = gGraphicsCaps.hasMapBufferRange = false;
    for (uint32_t color : {kGreen, kBlue})
    {
        VertexStreamData stream;
        ASSERT_TRUE(mesh.MapVertexStream(stream, 0));
        // Writes whole vertices, positions too, so the result does not depend on what the mapped
        // memory held before.
        for (uint32_t vertex = 0; vertex < stream.vertexCount; ++vertex)
            reinterpret_cast<ColoredVertex*>(stream.buffer)[vertex] = {vertices[vertex].x, vertices[vertex].y, 0, color};
        // Must come before the draw: the written vertices reach the mesh with the unmapping.
        mesh.UnmapVertexStream(0);
        mesh.DrawVBO(PositionAndColor(), 0, 6, kPrimitiveTriangles, 0, 4);
        EXPECT_EQ(color, Pixel(8, 8));
        gGraphicsCaps.hasMapBuffer = mapBuffer;
        gGraphicsCaps.hasMapBufferRange = mapBufferRange;
    }
    // Without either capability the second pass would have repeated the first one and proved
    // nothing about mapping.
    ASSERT_TRUE(mapBuffer || mapBufferRange) << "Mesa maps buffers";

    mesh.SetVertexStreamMode(0, kStreamModeStatic);
    mesh.UpdateVertexData(ColoredVertices(vertices));
    EXPECT_EQ(0u, mesh.GetVertexBuffer(1));
    EXPECT_EQ(0u, mesh.GetVertexBuffer(2));
}

TEST_F(DrawGLES20Test, DynamicChunksDrawEachMode)
{
    DynamicVBO& dynamic = m_Device->GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    void* vertices = nullptr;
    void* indices = nullptr;
    // A chunk goes through four steps: GetChunk lends memory, the caller writes into it,
    // ReleaseChunk gives it back with the counts really written, DrawChunk draws the latest one.
    // Quads take no indices from the caller, so their count is 0.
    ASSERT_TRUE(dynamic.GetChunk(mask, 8, 0, kDrawQuads, &vertices, &indices));
    EXPECT_TRUE(dynamic.IsChunkLent());
    // Follows from the channel mask: 12 bytes of position and 4 of colour, the size of
    // ColoredVertex, so the vertices can be copied in as one block.
    EXPECT_EQ(16u, dynamic.GetChunkStride());
    std::vector<ColoredVertex> quads;
    AddQuad(quads, -1, -1, 0, 0, kRed);
    AddQuad(quads, 0, 0, 1, 1, kGreen);
    std::memcpy(vertices, quads.data(), quads.size() * sizeof(ColoredVertex));
    dynamic.ReleaseChunk(8, 0);
    GLCallCounter counter;
    GLsizei drawn = 0;
    RecordIndexCounts(counter, drawn);
    dynamic.DrawChunk(PositionAndColor());
    // Two quads of four vertices, each drawn as two triangles: 2 * 6 = 12 indices, which the
    // dynamic buffer supplies itself.
    EXPECT_EQ(12, drawn) << "a mode-2 chunk of 8 vertices";
    EXPECT_EQ(kRed, Pixel(2, 2));
    EXPECT_EQ(kGreen, Pixel(13, 13));

    // Indexed triangles over the whole target.
    ASSERT_TRUE(dynamic.GetChunk(mask, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
    std::vector<ColoredVertex> full;
    AddQuad(full, -1, -1, 1, 1, kBlue);
    std::memcpy(vertices, full.data(), full.size() * sizeof(ColoredVertex));
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    // Indices count from the first vertex of the chunk, not of the buffer behind it, although an
    // earlier chunk has already been written.
    std::memcpy(indices, triangles, sizeof(triangles));
    dynamic.ReleaseChunk(4, 6);
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_EQ(6, drawn);
    EXPECT_EQ(kBlue, Pixel(2, 13));

    // Nothing written: nothing drawn, nothing counted.
    const uint32_t drawCalls = m_Device->GetFrameStats().GetCounters().drawCalls;
    ASSERT_TRUE(dynamic.GetChunk(mask, 0, 0, kDrawIndexedTriangles, &vertices, &indices));
    dynamic.ReleaseChunk(0, 0);
    // The counter still holds the calls of the draws above; from here on the total must stay at
    // zero, binds and state calls included.
    counter.Reset();
    dynamic.DrawChunk(PositionAndColor());
    EXPECT_EQ(0, counter.Total());
    EXPECT_EQ(drawCalls, m_Device->GetFrameStats().GetCounters().drawCalls);
}

TEST_F(DrawGLES20Test, ChunksLargerThanTheirIndicesReachAreRefused)
{
    DynamicVBO& dynamic = m_Device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // 16-bit indices reach the vertices 0 to 65535, hence 65536 for the indexed modes. Quads stop
    // at 65520, a whole number of quads: 16380.
    const struct
    {
        DynamicVBORenderMode mode;
        uint32_t allowed;
    } cases[] = {{kDrawQuads, 65520}, {kDrawIndexedTriangles, 65536}, {kDrawIndexedLines, 65536}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_FALSE(dynamic.GetChunk(1, c.allowed + 1, 3, c.mode, &vertices, &indices));
        // A refused request lends nothing, so the next GetChunk can succeed without a release in
        // between.
        EXPECT_FALSE(dynamic.IsChunkLent());
        ASSERT_TRUE(dynamic.GetChunk(1, c.allowed, 3, c.mode, &vertices, &indices));
        // Gives the chunk back unused, as one chunk is lent at a time; the case after it asks
        // again.
        dynamic.ReleaseChunk(0, 0);
    }
    // One message per mode, from the request that was one vertex too large; the largest allowed
    // size logs nothing.
    EXPECT_EQ(3, m_Log.Count("a chunk of this kind can draw"));
    EXPECT_TRUE(dynamic.GetChunk(1, 100000, 0, kDrawTriangleStrip, &vertices, &indices)) << "strips index nothing";
    dynamic.ReleaseChunk(0, 0);
}

TEST_F(DrawGLES20Test, ClientArrayDevicesDrawChunksFromMemory)
{
    gGraphicsCaps.isTiledForBuffers = true;
    // An object of its own, made with the capability already on, rather than the device's shared
    // one.
    DynamicGLES2VBO dynamic(*m_Device);
    void* vertices = nullptr;
    void* indices = nullptr;
    GLCallCounter counter;
    ASSERT_TRUE(dynamic.GetChunk(1u << kShaderChannelVertex | 1u << kShaderChannelColor, 4, 6, kDrawIndexedTriangles,
                                 &vertices, &indices));
    std::vector<ColoredVertex> full;
    AddQuad(full, -1, -1, 1, 1, kGreen);
    std::memcpy(vertices, full.data(), full.size() * sizeof(ColoredVertex));
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(indices, triangles, sizeof(triangles));
    dynamic.ReleaseChunk(4, 6);
    dynamic.DrawChunk(PositionAndColor());
    // The counter was made before GetChunk, so it covers the lending, the release and the draw.
    // The vertices and indices must reach GL as pointers into memory.
    EXPECT_EQ(0, counter.Count(kGLES20_BufferData) + counter.Count(kGLES20_BufferSubData))
        << "no GL buffer is written";
    EXPECT_EQ(kGreen, Pixel(8, 8));
}

// Immediate geometry ------------------------------------------------------------------------

class ImmediateGLES20Test : public DrawGLES20Test
{
protected:
    void Vertex(float x, float y) { m_Device->ImmediateVertex(x, y, 0); }
    void Color(float r, float g, float b) { m_Device->ImmediateColor(r, g, b, 1); }
};

TEST_F(ImmediateGLES20Test, TrianglesQuadsAndLinesDraw)
{
    m_Device->ImmediateBegin(kImmediateTriangles);
    Color(1, 0, 0);
    Vertex(-1, -1);
    Vertex(0, -1);
    Vertex(-1, 0);
    m_Device->ImmediateEnd();
    EXPECT_EQ(kRed, Pixel(1, 1));
    // The triangle's long side runs from (0, -1) to (-1, 0). Pixel (7, 7) lies near the centre,
    // beyond that side but inside the square around it, so it stays black unless a quad was drawn.
    EXPECT_EQ(kBlack, Pixel(7, 7));

    // Five vertices: one whole quad drawn, the partial one left out.
    m_Device->ImmediateBegin(kImmediateQuads);
    Color(0, 1, 0);
    Vertex(0, 0);
    Vertex(1, 0);
    Vertex(1, 1);
    Vertex(0, 1);
    Vertex(-1, 1);
    m_Device->ImmediateEnd();
    EXPECT_EQ(kGreen, Pixel(12, 12));
    EXPECT_EQ(2u, m_Device->GetFrameStats().GetCounters().drawCalls);
    // One triangle and the two of the whole quad; the fifth vertex adds none.
    EXPECT_EQ(1u + 2u, m_Device->GetFrameStats().GetCounters().triangles);

    m_Device->ImmediateBegin(kImmediateLines);
    Color(0, 0, 1);
    // -0.4 lies at (1 - 0.4) * 8 = 4.8, in pixel row 4. The check also accepts row 5 and allows
    // two missing pixels, since line rasterization may differ at the ends.
    Vertex(-1, -0.4f);
    Vertex(1, -0.4f);
    m_Device->ImmediateEnd();
    int blue = 0;
    for (int x = 0; x < 16; ++x)
        blue += Pixel(x, 5) == kBlue || Pixel(x, 4) == kBlue;
    EXPECT_GE(blue, 14) << "the line crosses the target";
}

TEST_F(ImmediateGLES20Test, ATiledDeviceDrawsFromClientMemoryAndClearsEachFrame)
{
    gGraphicsCaps.isTiledForBuffers = true;
    gGraphicsCaps.isTiledRenderer = true;
    // The capabilities were changed after the fixture made its device, so a new one is made under
    // them. No mesh exists yet that would belong to the old device.
    m_Device.reset(new GfxDeviceGLES20());
    // Set before ImmediateBegin on purpose: the current colour must carry over into the geometry
    // that follows.
    Color(1, 0, 0);
    m_Device->ImmediateBegin(kImmediateTriangles);
    Vertex(-1, -1);
    Vertex(3, -1);
    Vertex(-1, 3);
    // Starts just before ImmediateEnd, where the collected vertices are drawn, and goes on
    // counting through BeginFrame.
    GLCallCounter counter;
    m_Device->ImmediateEnd();
    EXPECT_EQ(0, counter.Count(kGLES20_BufferData) + counter.Count(kGLES20_BufferSubData));
    EXPECT_EQ(kRed, Pixel(8, 8));

    m_Device->BeginFrame();
    EXPECT_EQ(kBlack, Pixel(8, 8)) << "a tiled renderer's frame starts cleared";
    // Exactly one clear, and the draw above made none.
    EXPECT_EQ(1, counter.Count(kGLES20_Clear));
    m_Device->EndFrame();
}

TEST_F(ImmediateGLES20Test, TwoThousandFortyEightTrianglesVerticesDrawIn682ThenTheRest)
{
    GLCallCounter counter;
    std::vector<GLsizei> draws;
    // Static for the same reason as in RecordIndexCounts: the replaced entry is a plain function
    // pointer. Here every draw's count is kept, since the split between draws is what is tested.
    static std::vector<GLsizei>* s_Draws;
    s_Draws = &draws;
    counter.GetForwardTable().DrawArrays = [](GLenum mode, GLint first, GLsizei count) {
        s_Draws->push_back(count);
        GetLibraryGLES20Functions().DrawArrays(mode, first, count);
    };
    m_Device->ImmediateBegin(kImmediateTriangles);
    for (int vertex = 0; vertex < 2048; ++vertex)
        Vertex(-1, -1);
    m_Device->ImmediateEnd();
    ASSERT_EQ(2u, draws.size());
    // 2046 is 682 * 3. Breaking after a whole triangle keeps the next batch in step; a break at
    // 2048 would cut through a triangle and shift all the vertices after it.
    EXPECT_EQ(2046, draws[0]);
    EXPECT_EQ(2, draws[1]);
    EXPECT_EQ(682u, m_Device->GetFrameStats().GetCounters().triangles) << "the last two vertices make none";
}

TEST_F(ImmediateGLES20Test, AStripKeepsItsTrianglesAcrossTheBatchBreak)
{
    // A strip of degenerate zigzags at the left, then at vertex 2044 onwards a quad over the
    // right half: the break falls inside the quad.
    m_Device->ImmediateBegin(kImmediateTriangleStrip);
    Color(1, 0, 0);
    // These lie on one point and cover no pixels. They fill the batch so that the quad's first two
    // vertices are numbers 2042 and 2043, the last before the break.
    for (int vertex = 0; vertex < 2042; ++vertex)
        Vertex(-1, -1);
    Vertex(0, -1);
    Vertex(1, -1);
    Vertex(0, 1); // vertex 2044: the batch is drawn before it
    Vertex(1, 1);
    m_Device->ImmediateEnd();
    EXPECT_EQ(2u, m_Device->GetFrameStats().GetCounters().drawCalls);
    // This pixel lies in the triangle of vertices 2043 to 2045 and pixel (9, 3) in that of 2042 to
    // 2044. Both need vertices from before the break, so the new batch must begin with the last
    // two of the old one; with 2044 and 2045 alone it would draw nothing.
    EXPECT_EQ(kRed, Pixel(12, 12)) << "the triangle across the break is drawn";
    EXPECT_EQ(kRed, Pixel(9, 3));
}

TEST_F(DrawGLES20Test, TheFixedFunctionKeyFollowsTheDeviceState)
{
    m_Device->SetFixedFunctionLighting(true, true, 2);
    // Switches off the lights from number 2 on; the two set below are then the ones counted.
    m_Device->DisableLights(2);
    GfxVertexLight light{};
    light.type = kFFLightDirectional;
    // Both lights are directional; onlyDirectionalLights is expected to hold because no light of
    // another type is among them.
    m_Device->SetLight(0, light);
    m_Device->SetLight(1, light);
    // Without colours in the vertices the program has to read a uniform instead, which is a
    // different program and so a part of the key.
    m_Device->SetDrawColorFormatFlag(false);
    m_Device->SetDrawPrimitiveType(kPrimitivePoints);
    FixedFunctionStateGLES20 key = m_Device->MakeFixedFunctionState();
    EXPECT_TRUE(key.lightingEnabled);
    EXPECT_EQ(2, key.lightCount);
    EXPECT_TRUE(key.onlyDirectionalLights);
    EXPECT_TRUE(key.specularEnabled);
    EXPECT_TRUE(key.colorMaterialAmbientAndDiffuse);
    EXPECT_FALSE(key.colorMaterialEmission);
    EXPECT_TRUE(key.useUniformInsteadOfVertexColor);
    EXPECT_TRUE(key.pointSize);

    // Mode 2 gave ambient and diffuse above; 3 is a mode the key has no form for. The message
    // comes when the key is made.
    m_Device->SetFixedFunctionLighting(true, false, 3);
    m_Device->MakeFixedFunctionState();
    EXPECT_EQ(1, m_Log.Count("Unsupported color material mode"));

    // Alpha tests: "never" must still discard; off and "always" need no code.
    const struct
    {
        CompareFunction function;
        bool qcom;
        int expected;
    } cases[] = {{kFuncNever, false, kFuncNever}, {kFuncGreater, false, kFuncGreater}, {kFuncAlways, false, 0},
                 {kFuncDisabled, false, 0}, {kFuncGreater, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.function);
        // Off while the blend state is set and switched just before the key is made, so the case
        // tests the key's own choice and not how the state was applied.
        gGraphicsCaps.hasAlphaTestQCOM = false;
        BlendStateDesc blend;
        blend.alphaTest = c.function;
        m_Device->SetBlendState(m_Device->CreateBlendState(blend), 0.5f);
        gGraphicsCaps.hasAlphaTestQCOM = c.qcom;
        EXPECT_EQ(c.expected, m_Device->MakeFixedFunctionState().alphaTestFunction);
    }
    gGraphicsCaps.hasAlphaTestQCOM = false;
}

TEST_F(DrawGLES20Test, ScreenshotsReportWhatFailed)
{
    // 2 x 2 pixels of 4 bytes. After the clear to green, byte 1 is the green of the first pixel.
    std::vector<uint8_t> pixels(4 * 4);
    m_Device->Clear(kGfxClearColor, ColorRGBA(0, 1, 0, 1), 1.0f, 0);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 2, 2, pixels.data()));
    EXPECT_EQ(255, pixels[1]);
    EXPECT_FALSE(m_Device->CaptureScreenshot(0, 0, -2, 2, pixels.data()));

    // A framebuffer without attachments is incomplete, so nothing can be read from it. The capture
    // has to return false and say why.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    EXPECT_FALSE(m_Device->CaptureScreenshot(0, 0, 2, 2, pixels.data()));
    EXPECT_EQ(1, m_Log.Count("the framebuffer is incomplete"));
    // The test's own framebuffer is bound again before the deletion, since deleting the bound one
    // would leave the binding at 0.
    glBindFramebuffer(GL_FRAMEBUFFER, Context().GetFramebuffer());
    glDeleteFramebuffers(1, &framebuffer);
}
}

namespace
{
// The device moved to a new GL context: every GPU object of the old one is gone.
class ReplacedContextTest : public DrawGLES20Test
{
protected:
    void TearDown() override
    {
        // The device's objects live in the replacement: they go while it is current.
        for (VBO* vbo : m_VBOs)
            m_Device->DeleteVBO(vbo);
        // Emptied so that the base TearDown, which runs the same loop, does not delete the meshes
        // a second time; the device is gone by then.
        m_VBOs.clear();
        // The order matters: the device deletes its GL objects while the replacement is current,
        // then the replacement goes, then the first context is bound for the error check in the
        // base TearDown.
        m_Device.reset();
        m_Replacement.reset();
        Context().Bind();
        DrawGLES20Test::TearDown();
    }

    // A mesh quad at the lower left, immediate quads at the upper right and a line.
    std::vector<uint32_t> DrawFrame(GLES2VBO& mesh)
    {
        // The frame uses three ways of drawing with GPU objects of their own: a mesh, immediate
        // geometry and a dynamic chunk. One that kept a name from the old context would change the
        // pixels.
        m_Device->Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
        mesh.DrawVBO(PositionAndColor(), 0, 6, kPrimitiveTriangles, 0, 4);
        m_Device->ImmediateBegin(kImmediateQuads);
        m_Device->ImmediateColor(0, 0, 1, 1);
        m_Device->ImmediateVertex(0, 0, 0);
        m_Device->ImmediateVertex(1, 0, 0);
        m_Device->ImmediateVertex(1, 1, 0);
        m_Device->ImmediateVertex(0, 1, 0);
        m_Device->ImmediateEnd();
        void* vertices = nullptr;
        void* indices = nullptr;
        DynamicVBO& dynamic = m_Device->GetDynamicVBO();
        // EXPECT and not ASSERT, because a function that returns a value cannot be left by a
        // failed ASSERT.
        EXPECT_TRUE(dynamic.GetChunk(1u << kShaderChannelVertex | 1u << kShaderChannelColor, 3, 3,
                                     kDrawIndexedTriangles, &vertices, &indices));
        const ColoredVertex triangle[3] = {{0, -1, 0, kGreen}, {1, -1, 0, kGreen}, {1, -0.5f, 0, kGreen}};
        std::memcpy(vertices, triangle, sizeof(triangle));
        const uint16_t order[3] = {0, 1, 2};
        std::memcpy(indices, order, sizeof(order));
        dynamic.ReleaseChunk(3, 3);
        dynamic.DrawChunk(PositionAndColor());
        std::vector<uint32_t> pixels;
        // Row by row from the bottom, so pixel (x, y) is entry y * 16 + x.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }

    // Null until a test replaces the context; TearDown resets it either way.
    std::unique_ptr<GLES20TestContext> m_Replacement;
};

TEST_F(ReplacedContextTest, RecreatedResourcesDrawTheSameFrame)
{
    std::vector<ColoredVertex> vertices;
    AddQuad(vertices, -1, -1, 0, 0, kRed);
    GLES2VBO& mesh = MakeMesh(vertices, {0, 1, 2, 0, 2, 3});
    const std::vector<uint32_t> before = DrawFrame(mesh);
    // Two known pixels guard the comparison: two equally empty frames would otherwise count as the
    // same.
    ASSERT_EQ(kRed, before[2 * 16 + 2]);
    ASSERT_EQ(kBlue, before[12 * 16 + 12]);

    m_Replacement.reset(new GLES20TestContext());
    ASSERT_EQ("", m_Replacement->Error());
    m_Replacement->Bind();
    // Comes after the new context is bound, since the objects it makes belong to whichever context
    // is current.
    m_Device->RecreateResources();
    EXPECT_EQ(0u, m_Device->GetFixedFunctionPrograms().GetProgramCount());
    EXPECT_TRUE(mesh.IsVertexBufferLost()) << "a static mesh kept no copy: its owner sends it again";
    // Vertices and indices are both sent again, as the buffers that held them went with the old
    // context.
    mesh.UpdateVertexData(ColoredVertices(vertices));
    IndexData indices;
    const std::vector<uint16_t> order = {0, 1, 2, 0, 2, 3};
    indices.indices = order.data();
    indices.count = 6;
    mesh.UpdateIndexData(indices);
    // A new GL context starts with GL's default state, so what this drawing needs is set again: no
    // culling, and a depth test that passes for every pixel and writes nothing.
    DepthStateDesc noDepth;
    noDepth.depthFunc = kFuncAlways;
    noDepth.depthWrite = false;
    m_Device->SetDepthState(m_Device->CreateDepthState(noDepth));
    RasterStateDesc noCull;
    noCull.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(noCull));

    const std::vector<uint32_t> after = DrawFrame(mesh);
    // Counted first and compared once, so a broken frame gives one failure with the number of
    // pixels instead of up to 256.
    int differences = 0;
    for (size_t pixel = 0; pixel < before.size(); ++pixel)
        differences += before[pixel] != after[pixel];
    EXPECT_EQ(0, differences);
    // Asks the replacement, which is still current; the check in TearDown asks the first context.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
}
