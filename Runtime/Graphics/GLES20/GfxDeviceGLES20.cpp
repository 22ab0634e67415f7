/*
 * Implements the OpenGL ES 2.0 graphics device: it keeps transforms, lights, material and fog,
 * collects immediate-mode vertices, and maps engine textures to GL names. Most setters only record
 * values, either in m_State, which mirrors GL and fixed-function state, or in the built-in shader
 * parameters. InvalidateState brings these records back to known defaults, and the constructor
 * ends its setup with it. Call order matters for transforms: projection first, then view, then
 * world and lights, because SetViewMatrix combines the stored projection and resets the world
 * matrix, and SetLight converts into view space at once.
 */
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/GLES20/FixedFunctionProgramCacheGLES20.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GLES20/RenderSurfacesGLES20.h"
#include "Runtime/Graphics/GLES20/TexturesGLES20.h"
#include "Runtime/Graphics/GLES20/VBOGLES20.h"
#include "Runtime/Graphics/TextureIdMap.h"

namespace
{
// The world and view bits tell GetWorldViewMatrix that its cached product is out of date.
constexpr uint32_t kWorldDirty = 1u << 0;
constexpr uint32_t kViewDirty = 1u << 1;
constexpr uint32_t kProjectionDirty = 1u << 2;
constexpr uint32_t kAllMatricesDirty = kWorldDirty | kViewDirty | kProjectionDirty;
constexpr int kMaxDeviceLights = 4;
// An even number and a multiple of four, so quads and strips can be cut exactly here. For
// triangles 2044 leaves a remainder of 1, and the batch runs on to 2046.
constexpr size_t kMaxImmediateVertices = 2044;
constexpr int kDirectionalLight = 1;

void (*s_PlatformPresent)() = nullptr;

// Clamps to 0 to 1 and then drops the fraction, so 0.5 gives 127 and only 1.0 or more gives 255.
uint32_t PackImmediateChannel(float value)
{
    if (value < 0.0f)
        return 0;
    if (value > 1.0f)
        return 255;
    return uint32_t(value * 255.0f);
}

// The direction a matrix gives a vector, without its translation.
Vector3f TransformDirection(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}
}

// The hook is shared by all devices of this kind and has to be set before PresentFrame can show
// anything.
void SetGLES20PlatformPresent(void (*present)())
{
    s_PlatformPresent = present;
}

GfxDeviceGLES20* CreateGLES20Device(const GLES20PlatformInfo& platform)
{
    // The order matters: capability detection is handed the loaded extension functions, and the
    // light pre-pass check works on the capabilities just detected. The device comes last because
    // its code reads gGraphicsCaps. The caller owns the result.
    LoadGLES2ExtensionFunctions(gGLES2Ext);
    DetectGLES20Capabilities(gGraphicsCaps, gGLES2Ext, platform);
    UpdateLightPrePassSupport(gGraphicsCaps, platform.systemMemoryMB);
    return new GfxDeviceGLES20();
}

GfxDeviceGLES20::GfxDeviceGLES20()
    : m_FixedFunctionPrograms(new FixedFunctionProgramCacheGLES20(m_State)), m_Surfaces(new RenderSurfacesGLES20(*this))
{
    ConsolePrintf("Creating OpenGLES2.0 graphics device\n");
    // The texture map is shared through GetTextureIdMap, so a map that is already prepared is left
    // alone.
    if (!GetTextureIdMap().IsPrepared())
        GetTextureIdMap().Prepare();
    // Reserving up front avoids repeated growth while a batch fills; clearing the vector later
    // keeps the capacity.
    m_ImmediateVertices.reserve(kMaxImmediateVertices);
    ResetCommonState();
    InvalidateState();
    m_Renderer = kGfxRendererOpenGLES20Mobile;
    m_UsesOpenGLConventions = true;
    m_UsesHalfTexelOffset = false;
    m_NoVerticalFlip = true;
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    // The programs, shaders and buffers go while the context that owns them is still current.
    m_FixedFunctionPrograms.reset();
    m_DynamicVBO.reset();
    m_Surfaces.reset();
    // GL ignores names that are zero, so helper framebuffers that hold zero need no check.
    gGL.DeleteFramebuffers(2, m_HelperFramebuffers);
}

// The label has to match the one operator delete passes when it gives the memory back.
void* GfxDeviceGLES20::operator new(size_t size)
{
    return AllocateWithLabel(size, kMemGfxDevice, 16, "", __LINE__);
}

void GfxDeviceGLES20::operator delete(void* memory)
{
    FreeWithLabel(memory, kMemGfxDevice);
}

// Everything remembered about GL is dropped here, so that later calls do not rely on state the
// context may no longer have.
void GfxDeviceGLES20::InvalidateState()
{
    // kFogUnknown differs from kFogDisabled, so the next DisableFog is carried out and does not
    // return early.
    m_FogParams.mode = kFogUnknown;
    m_FogParams.color = ColorRGBA(-1.0f, -1.0f, -1.0f, -1.0f);
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;

    BuiltinShaderParamValues& values = GetBuiltinParamValues();
    m_WorldMatrix = m_ProjectionMatrix = m_WorldViewMatrix = Matrix4x4f::identity;
    values.SetMatrixParam(kShaderStoredMatView, Matrix4x4f::identity);
    values.SetMatrixParam(kShaderStoredMatProj, Matrix4x4f::identity);
    values.SetMatrixParam(kShaderStoredMatViewProj, Matrix4x4f::identity);
    // Marking the matrices dirty makes the next GetWorldViewMatrix compute its product afresh.
    m_MatrixDirty = kAllMatricesDirty;

    m_State.Reset();
    m_ActiveProgram = nullptr;
    m_ActiveParameters = nullptr;
    m_ActiveParameterBuffer.clear();
    ApplyFrontFace();
    ResetVertexAttribArrays();
    ForgetBufferBindingsGLES20();
    m_ImmediateVertices.clear();

    const Vector4f one(1.0f, 1.0f, 1.0f, 1.0f);
    const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
    // The loop runs over identifiers, so those from emission to shininess must stay consecutive;
    // the same holds for the texture environment colors below.
    for (int vector = kShaderVecGlesFrontMaterialEmission; vector <= kShaderVecGlesFrontMaterialShininess; ++vector)
        values.SetVectorParam(vector, one);
    values.SetVectorParam(kShaderVecGlesAlphaTestReference, zero);
    values.SetVectorParam(kShaderVecGlesFogColor, zero);
    values.SetVectorParam(kShaderVecGlesFogParams, zero);
    values.SetVectorParam(kShaderVecGlesFFColor, one);
    for (int unit = 0; unit < kGLES20TextureUnitCount; ++unit)
        values.SetVectorParam(kShaderVecGlesTextureEnvColor0 + unit, zero);
}

GpuProgram* GfxDeviceGLES20::CreateGLESProgram(const std::string& source, ProgramOutputRecord& output)
{
    return new GlslGpuProgramGLES20(*this, m_State, source, output);
}

// A value of 0 means that the entry has no GL name yet, so it is filled in place, while an unknown
// texture gets a new entry. This only reserves a name; no image data is attached.
GLuint GfxDeviceGLES20::GetOrCreateGLTextureName(TextureID texture)
{
    TextureIdMap& map = GetTextureIdMap();
    TextureIdMap::Entry* entry = map.Find(texture);
    if (entry && entry->value != 0)
        return entry->value;
    GLuint name = 0;
    gGL.GenTextures(1, &name);
    if (entry)
        entry->value = name;
    else
        map.Insert(texture, name);
    return name;
}

void GfxDeviceGLES20::UseGLProgram(GLuint program)
{
    m_State.UseProgram(program);
}

void GfxDeviceGLES20::DisableDepthTestForPlatform()
{
    // GL is called directly here, so the recorded depth function is changed by hand along with it.
    gGL.Disable(GL_DEPTH_TEST);
    m_State.depthFunc = GL_NEVER;
    // Forgetting the state object lets even the same depth state switch the test back on.
    m_State.depthState = nullptr;
}

void GfxDeviceGLES20::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_WorldMatrix = matrix;
    // The product with the view is left to GetWorldViewMatrix, so several changes in a row cost
    // one multiplication.
    m_MatrixDirty |= kWorldDirty;
}

void GfxDeviceGLES20::SetViewMatrix(const Matrix4x4f& matrix)
{
    BuiltinShaderParamValues& values = GetBuiltinParamValues();
    m_MatrixDirty |= kWorldDirty | kViewDirty;
    values.SetMatrixParam(kShaderStoredMatView, matrix);
    // The result is projection times view, made from the projection stored at this moment. A
    // projection set later does not reach the stored product until the next call here.
    Matrix4x4f viewProjection = values.GetMatrixParam(kShaderStoredMatProj);
    viewProjection *= matrix;
    values.SetMatrixParam(kShaderStoredMatViewProj, viewProjection);
    // A new view drops the world matrix, so callers set the world matrix after the view.
    m_WorldMatrix = Matrix4x4f::identity;
}

// The stored view-projection matrix is not touched; SetViewMatrix builds it from the value stored
// here.
void GfxDeviceGLES20::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    GetBuiltinParamValues().SetMatrixParam(kShaderStoredMatProj, matrix);
    m_MatrixDirty |= kProjectionDirty;
}

void GfxDeviceGLES20::GetWorldViewMatrix(Matrix4x4f& outMatrix)
{
    // The product is view times world, so a vertex is moved by the world matrix first. Clearing
    // just these two bits leaves the projection bit as it was.
    if (m_MatrixDirty & (kWorldDirty | kViewDirty))
    {
        m_WorldViewMatrix = GetViewMatrix();
        m_WorldViewMatrix *= m_WorldMatrix;
        m_MatrixDirty &= ~(kWorldDirty | kViewDirty);
    }
    outMatrix = m_WorldViewMatrix;
}

const Matrix4x4f& GfxDeviceGLES20::GetViewMatrix() const
{
    return GetBuiltinParamValues().GetMatrixParam(kShaderStoredMatView);
}

void GfxDeviceGLES20::SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_State.lighting = on;
    m_State.separateSpecular = separateSpecular;
    m_State.colorMaterial = colorMaterial;
}

void GfxDeviceGLES20::SetMaterial(const ColorRGBA& ambient, const ColorRGBA& diffuse, const ColorRGBA& specular,
                                  const ColorRGBA& emissive, float shininess)
{
    m_State.matDiffuse = Vector4f(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
    m_State.matAmbient = Vector4f(ambient.r, ambient.g, ambient.b, 1.0f);
    m_State.matSpecular = Vector4f(specular.r, specular.g, specular.b, 1.0f);
    m_State.matEmissive = Vector4f(emissive.r, emissive.g, emissive.b, 1.0f);
    // The input range 0 to 1 becomes the exponent range 0 to 128: 0.5 gives 64, 2.0 is held at 128
    // and negative values give 0.
    m_State.matShininess = shininess < 0.0f ? 0.0f : std::min(shininess, 1.0f) * 128.0f;
}

// The color goes both to the fixed-function state and to the vertices that ImmediateVertex adds
// from now on.
void GfxDeviceGLES20::SetColor(const ColorRGBA& color)
{
    m_State.color = Vector4f(color.r, color.g, color.b, color.a);
    ImmediateColor(color.r, color.g, color.b, color.a);
}

// Sets the number of active lights, which SetLight does not change. With startLight 2 and at least
// two lights supported, lights 2 and 3 turn black and get a neutral direction, while 0 and 1 keep
// their values.
void GfxDeviceGLES20::DisableLights(int startLight)
{
    m_State.lightCount = std::min(startLight, gGraphicsCaps.maxLights);
    BuiltinShaderParamValues& values = GetBuiltinParamValues();
    // A negative count would index before the first light, so the loop starts at 0 at the lowest.
    for (int light = std::max(m_State.lightCount, 0); light < kMaxDeviceLights; ++light)
    {
        values.SetVectorParam(kShaderVecLightColor0 + light, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        values.SetVectorParam(kShaderVecLightPosition0 + light, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
}

// Positions and directions are converted with the view matrix of this moment, so the view must be
// set first and the lights set again after it changes. An index outside 0 to 3 is ignored.
void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light >= kMaxDeviceLights)
        return;
    m_State.lightTypes[light] = data.type;
    BuiltinShaderParamValues& values = GetBuiltinParamValues();
    const Matrix4x4f& view = GetViewMatrix();
    const ColorRGBA& color = data.color;
    values.SetVectorParam(kShaderVecLightColor0 + light, Vector4f(color.r, color.g, color.b, color.a));
    if (data.type == kDirectionalLight)
    {
        // For a directional light the position field holds its direction. It is negated to point
        // toward the light, and w = 0 marks it as a direction, where other lights have w = 1.
        const Vector3f direction = -TransformDirection(view, data.position);
        values.SetVectorParam(kShaderVecLightPosition0 + light, Vector4f(direction.x, direction.y, direction.z, 0.0f));
    }
    else
    {
        const Vector3f position = view.MultiplyPoint3(data.position);
        values.SetVectorParam(kShaderVecLightPosition0 + light, Vector4f(position.x, position.y, position.z, 1.0f));
    }
    // The parts are the cosine of half the cone angle, the inverse width of the soft edge, the
    // quadratic attenuation and the squared range. Without a spot angle the first stays -1, the
    // lowest value a cosine can have.
    Vector4f atten(-1.0f, 1.0f, data.quadAtten, data.range * data.range);
    Vector4f spotDirection(0.0f, 0.0f, 1.0f, 0.0f);
    if (data.spotAngle > 0.0f)
    {
        const Vector3f direction = -TransformDirection(view, data.spotDirection);
        spotDirection = Vector4f(direction.x, direction.y, direction.z, 0.0f);
        // A spot angle of 60 degrees gives about 1.047 radians, cosHalf = cos(30 degrees) = 0.866
        // and falloff = 0.966 - 0.866 = 0.1, so atten.y is about 10.
        const float radians = data.spotAngle / 360.0f * 2.0f * 3.1415927f;
        const float cosHalf = std::cos(radians * 0.5f);
        const float falloff = std::cos(radians * 0.25f) - cosHalf;
        atten.x = cosHalf;
        // For a very small angle both cosines can round to the same value; the test avoids
        // dividing by zero.
        atten.y = falloff != 0.0f ? 1.0f / falloff : 1.0f;
    }
    values.SetVectorParam(kShaderVecSpotDirection0 + light, spotDirection);
    values.SetVectorParam(kShaderVecLightAtten0 + light, atten);
}

void GfxDeviceGLES20::SetAmbient(const ColorRGBA& ambient)
{
    GetBuiltinParamValues().SetVectorParam(kShaderVecLightModelAmbient,
                                           Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
}

void GfxDeviceGLES20::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
}

void GfxDeviceGLES20::DisableFog()
{
    // A repeated call changes nothing. Color, start and end keep their last values when the fog
    // goes off.
    if (m_FogParams.mode == kFogDisabled)
        return;
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

// One GLSL program covers both stages, so the answer does not depend on the shader type.
bool GfxDeviceGLES20::IsShaderActive(ShaderType) const
{
    return m_ActiveProgram != nullptr;
}

void GfxDeviceGLES20::SetShadersThreadable(GpuProgram* programs[kShaderTypeCount],
                                           const GpuProgramParameters* params[kShaderTypeCount],
                                           const uint8_t* paramsBuffer[kShaderTypeCount])
{
    // The vertex stage's program is the whole GLSL program.
    GpuProgramGL* program = programs[kShaderVertex] ? programs[kShaderVertex]->AsGL() : nullptr;
    // If the vertex slot has no GLSL program or no parameters, all three members are cleared
    // together, so a program is never active with the parameters of another.
    if (!program || program->GetProgramKind() != kGpuProgramKindGLSL || !params[kShaderVertex])
    {
        m_ActiveProgram = nullptr;
        m_ActiveParameters = nullptr;
        m_ActiveParameterBuffer.clear();
        return;
    }
    // The check of the program kind above is what makes this cast valid.
    m_ActiveProgram = static_cast<GlslGpuProgramGLES20*>(program);
    m_ActiveParameters = params[kShaderVertex];
    const uint32_t size = m_ActiveParameters->GetValuesSize();
    const uint8_t* buffer = paramsBuffer[kShaderVertex];
    // The values are copied, so the caller may reuse its buffer after the call. The parameter
    // object is only pointed to and must live as long as it is active. A null buffer gives an
    // empty copy.
    m_ActiveParameterBuffer.assign(buffer, buffer ? buffer + size : buffer);
}

void GfxDeviceGLES20::BeginFrame()
{
    m_InsideFrame = true;
    // Tiled renderers load the previous contents unless the frame starts with a full clear.
    if (gGraphicsCaps.isTiledRenderer)
    {
        // The back buffer has to be active before the clear, or the clear would go to whichever
        // surface was in use.
        m_Surfaces->SetBackBufferActive();
        Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    }
}

void GfxDeviceGLES20::PresentFrame()
{
    if (!s_PlatformPresent)
    {
        ErrorString("GfxDeviceGLES20::PresentFrame: the platform has no present for this device");
        return;
    }
    s_PlatformPresent();
}

void GfxDeviceGLES20::FinishRendering()
{
    // Blocks until GL has carried out all commands issued so far.
    gGL.Finish();
}

void GfxDeviceGLES20::ImmediateBegin(GfxImmediateMode mode)
{
    m_ImmediateMode = mode;
    // Only the vertices are dropped. The current color, normal and texture coordinates stay, so
    // values set before this call still apply to the new batch.
    m_ImmediateVertices.clear();
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z)
{
    // Full batches are drawn on the way; they end on a whole primitive.
    const size_t primitive = m_ImmediateMode == kImmediateTriangles ? 3 : 4;
    // Triangles are cut at 2046 vertices, which is 682 whole triangles; the other modes are
    // counted in fours and cut at 2044.
    if (m_ImmediateVertices.size() >= kMaxImmediateVertices && m_ImmediateVertices.size() % primitive == 0)
    {
        // A strip goes on from its last edge; an even count drawn keeps the winding of the rest.
        const size_t count = m_ImmediateVertices.size();
        const bool strip = m_ImmediateMode == kImmediateTriangleStrip;
        // The last two vertices are copied first, because ImmediateBegin empties the vector they
        // come from.
        const ImmediateVertexGLES20 edge[2] = {m_ImmediateVertices[count - 2], m_ImmediateVertices[count - 1]};
        ImmediateEnd();
        ImmediateBegin(m_ImmediateMode);
        if (strip)
            m_ImmediateVertices.assign(edge, edge + 2);
    }
    m_ImmediateCurrent.position = Vector3f(x, y, z);
    // The vertex takes a copy of the current attributes, so color, normal and texture coordinates
    // must be set before its position.
    m_ImmediateVertices.push_back(m_ImmediateCurrent);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateCurrent.normal = Vector3f(x, y, z);
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    // Red is the lowest byte and alpha the highest: (1, 0.5, 0, 1) becomes 0xFF007FFF.
    m_ImmediateCurrent.color = PackImmediateChannel(r) | (PackImmediateChannel(g) << 8) |
                               (PackImmediateChannel(b) << 16) | (PackImmediateChannel(a) << 24);
}

void GfxDeviceGLES20::ImmediateTexCoordEveryUnit(float x, float y, float z)
{
    // The smaller limit applies, so the loop stays within texCoords even when the hardware offers
    // more units. Units past it keep their earlier coordinates.
    const int units = std::min(gGraphicsCaps.maxTextureImageUnits, kGLES20TextureUnitCount);
    for (int unit = 0; unit < units; ++unit)
        m_ImmediateCurrent.texCoords[unit] = Vector3f(x, y, z);
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= kGLES20TextureUnitCount)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_ImmediateCurrent.texCoords[unit] = Vector3f(x, y, z);
}

void GfxDeviceGLES20::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int width,
                                      int height, TextureFormat format, int mipCount, uint32_t, int skipMipLevels,
                                      TextureColorSpace colorSpace)
{
    UploadTexture2DGLES20(*this, texture, dimension, data, width, height, format, mipCount, skipMipLevels,
                          colorSpace);
}

void GfxDeviceGLES20::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel, int x, int y,
                                             int width, int height, TextureFormat format,
                                             TextureColorSpace colorSpace)
{
    UploadTextureSubData2DGLES20(*this, texture, data, mipLevel, x, y, width, height, format, colorSpace);
}

void GfxDeviceGLES20::UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size,
                                        TextureFormat format, int mipCount, uint32_t, TextureColorSpace colorSpace)
{
    UploadTextureCubeGLES20(*this, texture, data, faceDataSize, size, format, mipCount, colorSpace);
}

// Core OpenGL ES 2.0 has no 3D textures, so the call logs an error and creates nothing.
void GfxDeviceGLES20::UploadTexture3D(TextureID, const uint8_t*, int, int, int, TextureFormat, int, uint32_t)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    TextureIdMap& map = GetTextureIdMap();
    const TextureIdMap::Entry* entry = map.Find(texture);
    if (!entry || entry->value == 0)
        return;
    // The name is copied out because the entry is removed from the map below.
    const GLuint name = entry->value;
    UnregisterGfxMemory(uint32_t(texture));
    gGL.DeleteTextures(1, &name);
    // GL unbinds a deleted texture and may hand its name out again. A unit record that still held
    // the name could make a new texture with the same name look bound already.
    for (TextureUnitStateGLES20& unit : m_State.textures)
        if (unit.texture == name)
            unit.Reset();
    map.Remove(texture);
}

// The pointer-sized value is the GL name itself. Unlike GetOrCreateGLTextureName this creates
// nothing; an unknown texture gives 0.
uintptr_t GfxDeviceGLES20::GetNativeTexturePointer(TextureID texture) const
{
    const TextureIdMap::Entry* entry = GetTextureIdMap().Find(texture);
    return entry ? entry->value : 0;
}
