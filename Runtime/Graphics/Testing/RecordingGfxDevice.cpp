/*
 * Stands in for a graphics device without drawing anything. Most calls leave their name in one
 * shared list, and those that tests look at closely also store their arguments in a list of their
 * own. Matrices, viewport, scissor, lights and fog are kept as current state, and some records
 * copy that state at the moment of the call. Vertex buffers, dynamic chunks and programs are
 * handed out as recording versions that copy what they are given, so a record outlives the
 * caller's data. Hooks run at the end of a program change or a 2D upload, when its record is
 * already in place.
 */
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"
#include "Runtime/Graphics/TextureFormat.h"

// Nothing is compiled, so any text makes a program, and its kind is GLSL whatever the text holds.
RecordingGpuProgram::RecordingGpuProgram(const std::string& source)
{
    m_ProgramKind = kGpuProgramKindGLSL;
    m_SourceText = source;
}

// Copies the indices, so the caller may reuse its array once this returns. The channel bindings
// are not recorded. vertexEnd is one past the last vertex, as DrawVBO passes it.
void RecordingVBO::DrawCustomIndexed(const VertexChannelBindings&, const uint16_t* indices, uint32_t indexCount,
                                     GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexEnd,
                                     uint32_t vertexCount)
{
    m_Draws.push_back(Draw{std::vector<uint16_t>(indices, indices + indexCount), topology, firstVertex, vertexEnd,
                           vertexCount});
}

void RecordingVBO::DrawVBO(const VertexChannelBindings& bindings, uint32_t firstIndexByte, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount)
{
    // Indices are two bytes wide, so byte offset 6 is index 3. With 10 indices stored, offset 6
    // and a count of 20 record the 7 from index 3 on; an offset past the end records none. As
    // first is at most the size, the subtraction below cannot wrap.
    const uint32_t first = std::min<uint32_t>(firstIndexByte / 2, uint32_t(m_Indices.size()));
    const uint32_t count = std::min<uint32_t>(indexCount, uint32_t(m_Indices.size()) - first);
    DrawCustomIndexed(bindings, m_Indices.data() + first, count, topology, firstVertex, firstVertex + vertexCount,
                      vertexCount);
}

bool RecordingDynamicVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                                   DynamicVBORenderMode mode, void** outVertices, void** outIndices)
{
    // Noted before the refusal check, so requests that get no chunk are listed too.
    m_Requests.push_back(ChunkRequest{channelMask, maxVertices, maxIndices, mode});
    // Refuses once when told to, and also while an earlier chunk is still lent out. A refusal
    // leaves both out pointers untouched, so the caller must look at the result before writing.
    if (m_RefuseNext || m_Lent)
    {
        m_RefuseNext = false;
        return false;
    }
    // Kept for DrawChunk, which turns the released vertex count into bytes with it.
    m_VertexStride = GetDefaultChannelsStride(channelMask);
    // Exactly the room asked for, so that a write past it shows under the sanitizers.
    m_Vertices.assign(size_t(maxVertices) * m_VertexStride, 0);
    m_Indices.assign(maxIndices, 0);
    // After a larger chunk the vectors would keep their old capacity, and a write past the new
    // size would land in memory that is still allocated. Shrinking may move the storage, so the
    // pointers are handed out after it.
    m_Vertices.shrink_to_fit();
    m_Indices.shrink_to_fit();
    *outVertices = m_Vertices.data();
    *outIndices = m_Indices.data();
    m_Lent = true;
    return true;
}

// The buffers stay filled, so the chunk can be drawn after its release, and more than once. The
// counts are stored as given; DrawChunk limits what it copies.
void RecordingDynamicVBO::ReleaseChunk(uint32_t vertexCount, uint32_t indexCount)
{
    m_Lent = false;
    m_ReleasedVertices = vertexCount;
    m_ReleasedIndices = indexCount;
}

void RecordingDynamicVBO::DrawChunk(const VertexChannelBindings&)
{
    // A draw with no request before it counts as indexed triangles.
    const DynamicVBORenderMode mode = m_Requests.empty() ? kDrawIndexedTriangles : m_Requests.back().mode;
    // With a stride of 12 and room for 4 vertices the buffer has 48 bytes: releasing 3 vertices
    // copies 36, and releasing 5 copies 48 instead of reading past the end. The record's vertex
    // count stays the released one.
    const size_t vertexBytes = std::min(m_Vertices.size(), size_t(m_ReleasedVertices) * m_VertexStride);
    const size_t indexCount = std::min(m_Indices.size(), size_t(m_ReleasedIndices));
    Draw draw{std::vector<uint8_t>(m_Vertices.begin(), m_Vertices.begin() + vertexBytes),
              std::vector<uint16_t>(m_Indices.begin(), m_Indices.begin() + indexCount),
              m_ReleasedVertices,
              mode,
              Matrix4x4f::identity,
              Matrix4x4f::identity,
              Matrix4x4f::identity};
    // The matrices are taken at the draw, so changing them later does not alter the record.
    // Without a device they stay identity.
    if (m_Device)
    {
        draw.world = m_Device->GetWorldMatrix();
        draw.view = m_Device->GetViewMatrix();
        draw.projection = m_Device->GetProjectionMatrix();
    }
    m_Draws.push_back(std::move(draw));
}

RecordingGfxDevice::RecordingGfxDevice(int renderer)
{
    m_Renderer = renderer;
    m_UsesOpenGLConventions = true;
    m_DynamicVBO.SetDevice(this);
}

// Empties the records only. Matrices, lights, fog, state objects, surfaces with their destroyed
// marks and an open immediate batch stay as they are, so a test can set up first, forget, and then
// look at just the calls that follow.
void RecordingGfxDevice::ForgetRecords()
{
    m_Calls.clear();
    m_Clears.clear();
    m_StencilSets.clear();
    m_BlendSets.clear();
    m_DepthSets.clear();
    m_Readbacks.clear();
    m_Grabs.clear();
    m_ImmediateDraws.clear();
    m_TextureUploads.clear();
    m_TextureParams.clear();
    m_DeletedTextures.clear();
    m_DynamicVBO.ForgetDraws();
}

int RecordingGfxDevice::CountCalls(const std::string& name) const
{
    // Whole names are compared, so counting "SetTexture" leaves out "SetTextureParams".
    return int(std::count(m_Calls.begin(), m_Calls.end(), name));
}

void RecordingGfxDevice::SetTexGenReads(bool position, bool normal)
{
    m_TexGenReadsPosition = position;
    m_TexGenReadsNormal = normal;
}

void RecordingGfxDevice::InvalidateState()
{
    Record("InvalidateState");
}

void RecordingGfxDevice::Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil)
{
    Record("Clear");
    // The scissor is stored with the clear because GL confines a clear to the scissor rectangle.
    // The rectangle is stored even while scissoring is off, so look at the flag before using it.
    m_Clears.push_back({clearFlags, color, depth, stencil, m_ScissorEnabled, m_Scissor});
}

const DeviceBlendState* RecordingGfxDevice::CreateBlendState(const BlendStateDesc& state)
{
    // Asking for a state, here and in the three methods below, adds no name to the call list;
    // setting one does.
    return m_BlendStates.GetOrCreate(state);
}

const DeviceDepthState* RecordingGfxDevice::CreateDepthState(const DepthStateDesc& state)
{
    return m_DepthStates.GetOrCreate(state);
}

const DeviceStencilState* RecordingGfxDevice::CreateStencilState(const StencilStateDesc& state)
{
    return m_StencilStates.GetOrCreate(state);
}

const DeviceRasterState* RecordingGfxDevice::CreateRasterState(const RasterStateDesc& state)
{
    return m_RasterStates.GetOrCreate(state);
}

void RecordingGfxDevice::SetBlendState(const DeviceBlendState* state, float)
{
    // The float argument is dropped, and 0 fills the reference that only the stencil call has a
    // value for.
    RecordState(m_BlendSets, state, 0, "SetBlendState");
}

void RecordingGfxDevice::SetRasterState(const DeviceRasterState*)
{
    // Just the name is kept: a test can see that a raster state was set, but not which one.
    Record("SetRasterState");
}

void RecordingGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    RecordState(m_DepthSets, state, 0, "SetDepthState");
}

void RecordingGfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    RecordState(m_StencilSets, state, stencilRef, "SetStencilState");
}

void RecordingGfxDevice::SetUserFrontFaceFlip(bool)
{
    Record("SetUserFrontFaceFlip");
}

void RecordingGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    Record("SetWorldMatrix");
    m_World = matrix;
}

void RecordingGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    Record("SetViewMatrix");
    m_View = matrix;
    // Setting the view puts the world matrix back to identity, so callers set the view first and
    // the world after it; in the other order the world matrix is lost.
    m_World = Matrix4x4f::identity;
}

void RecordingGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    Record("SetProjectionMatrix");
    m_Projection = matrix;
}

// Gives view times world, so a vertex goes through the world matrix first. The product is built in
// a local, which keeps the result right even if outMatrix is one of the two factors.
void RecordingGfxDevice::GetWorldViewMatrix(Matrix4x4f& outMatrix)
{
    Matrix4x4f product;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m_View.Get(row, k) * m_World.Get(k, column);
            // Elements are stored column by column: row 1, column 2 goes to element 9.
            product.m_Data[column * 4 + row] = sum;
        }
    }
    outMatrix = product;
}

void RecordingGfxDevice::SetNormalModeAndFlip(NormalizationMode mode, bool backface)
{
    Record("SetNormalModeAndFlip");
    m_NormalizationMode = mode;
    m_Backface = backface;
}

void RecordingGfxDevice::SetFixedFunctionLighting(bool, bool, int)
{
    Record("SetFixedFunctionLighting");
}

void RecordingGfxDevice::SetMaterial(const ColorRGBA&, const ColorRGBA&, const ColorRGBA&,
                                     const ColorRGBA&, float)
{
    Record("SetMaterial");
}

void RecordingGfxDevice::SetColor(const ColorRGBA&)
{
    Record("SetColor");
}

void RecordingGfxDevice::SetViewport(int x, int y, int width, int height)
{
    Record("SetViewport");
    m_Viewport = GfxRectInt{x, y, width, height};
}

void RecordingGfxDevice::SetScissorRect(int x, int y, int width, int height)
{
    Record("SetScissorRect");
    m_ScissorEnabled = true;
    m_Scissor = GfxRectInt{x, y, width, height};
}

void RecordingGfxDevice::DisableScissor()
{
    Record("DisableScissor");
    // The rectangle itself is kept; only the flag changes.
    m_ScissorEnabled = false;
}

TextureCombinersHandle RecordingGfxDevice::CreateTextureCombiners(int, const ShaderLab::TextureStage* const*,
                                                                  const ShaderPropertySource*, bool, bool)
{
    Record("CreateTextureCombiners");
    // Every set is accepted; the handle only has to be valid.
    static int s_CombinerSet;
    TextureCombinersHandle handle;
    // All handles point at the same static, so they are not null but cannot be told apart, and
    // there is nothing to free when one is deleted.
    handle.object = &s_CombinerSet;
    return handle;
}

void RecordingGfxDevice::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    Record("DeleteTextureCombiners");
    combiners = TextureCombinersHandle();
}

void RecordingGfxDevice::SetTextureCombiners(TextureCombinersHandle, const ShaderPropertySource*)
{
    Record("SetTextureCombiners");
}

void RecordingGfxDevice::SetTexture(ShaderType, int, int, TextureID, TextureDimension, float)
{
    Record("SetTexture");
}

void RecordingGfxDevice::SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
                                          TextureWrapMode wrap, int anisoLevel, bool hasMipMap)
{
    Record("SetTextureParams");
    m_TextureParams.push_back({texture, dimension, filter, wrap, anisoLevel, hasMipMap});
}

void RecordingGfxDevice::ClearTextureRecords()
{
    m_TextureUploads.clear();
    m_TextureParams.clear();
    m_DeletedTextures.clear();
}

void RecordingGfxDevice::SetTextureTransform(int, TextureDimension, TexGenMode, bool, const Matrix4x4f&)
{
    Record("SetTextureTransform");
}

void RecordingGfxDevice::SetTextureName(TextureID, const char*)
{
    Record("SetTextureName");
}

bool RecordingGfxDevice::IsShaderActive(ShaderType) const
{
    // False even after SetShadersThreadable, since no current shader is tracked.
    return false;
}

void RecordingGfxDevice::DestroySubProgram(ShaderLab::SubProgram* subProgram)
{
    Record("DestroySubProgram");
    // The device does no destruction of its own and passes the subprogram on to the runtime hook.
    // A null one is recorded but goes no further.
    if (subProgram)
        CallService(GetShaderRuntimeHooks().destroySubProgram, subProgram);
}

void RecordingGfxDevice::SetTextureCombinersThreadable(TextureCombinersHandle, const TexEnvData*, const Vector4f*)
{
    Record("SetTextureCombinersThreadable");
}

void RecordingGfxDevice::SetShadersThreadable(GpuProgram*[kShaderTypeCount],
                                              const GpuProgramParameters* params[kShaderTypeCount],
                                              const uint8_t*[kShaderTypeCount])
{
    Record("SetShadersThreadable");
    // As a real device does when it makes the vertex program current.
    const GpuProgramParameters* vertex = params[kShaderVertex];
    // Without vertex parameters null is passed on, so the indices of the program before are not
    // handed over again.
    SetBuiltinParamIndices(kShaderVertex, vertex ? &vertex->GetBuiltinParams() : nullptr);
    // Runs last, so the hook finds the call recorded and the vertex indices already switched.
    if (m_ProgramsHook)
        m_ProgramsHook();
}

void RecordingGfxDevice::CreateShaderParameters(ShaderLab::SubProgram*, FogMode)
{
    Record("CreateShaderParameters");
}

void RecordingGfxDevice::DisableLights(int startLight)
{
    Record("DisableLights");
    // The first light to turn off is also the number left on: DisableLights(2) leaves lights 0 and
    // 1. The data of the lights turned off stays stored, and SetLight does not change this count.
    m_EnabledLightCount = startLight;
}

void RecordingGfxDevice::SetLight(int light, const GfxVertexLight& data)
{
    Record("SetLight");
    m_VertexLights[light] = data;
}

void RecordingGfxDevice::SetAmbient(const ColorRGBA& ambient)
{
    Record("SetAmbient");
    m_Ambient = ambient;
}

void RecordingGfxDevice::EnableFog(const GfxFogParams& fog)
{
    Record("EnableFog");
    m_FogParams = fog;
}

void RecordingGfxDevice::DisableFog()
{
    Record("DisableFog");
    // Only the mode changes; the other parameters of the last EnableFog stay.
    m_FogParams.mode = kFogDisabled;
}

VBO* RecordingGfxDevice::CreateVBO()
{
    Record("CreateVBO");
    RecordingVBO* vbo = new RecordingVBO();
    // The list does not stand in for ownership: the caller hands the buffer back through
    // DeleteVBO, which both unlists and frees it.
    GetVBOList().Add(*vbo);
    return vbo;
}

void RecordingGfxDevice::DeleteVBO(VBO* vbo)
{
    Record("DeleteVBO");
    if (!vbo)
        return;
    // Unlisted before it is freed, so that the list never holds a dead buffer. A null buffer has
    // been recorded by now but does nothing else.
    GetVBOList().Remove(*vbo);
    delete vbo;
}

// The handle is the address of a heap copy, so it stays good while the vector grows. When surfaces
// are refused the result is null, though the caller has already recorded its create call.
RenderSurfaceHandle RecordingGfxDevice::MakeSurface(const Surface& surface)
{
    if (m_RefuseSurfaces)
        return nullptr;
    m_Surfaces.push_back(std::make_unique<Surface>(surface));
    return reinterpret_cast<RenderSurfaceHandle>(m_Surfaces.back().get());
}

// Compares addresses and never reads through the handle, so a null or unknown handle simply gives
// null. Destroyed surfaces are still found.
const RecordingGfxDevice::Surface* RecordingGfxDevice::FindSurface(RenderSurfaceHandle handle) const
{
    for (const std::unique_ptr<Surface>& surface : m_Surfaces)
        if (reinterpret_cast<RenderSurfaceHandle>(surface.get()) == handle)
            return surface.get();
    return nullptr;
}

size_t RecordingGfxDevice::GetLiveSurfaceCount() const
{
    size_t count = 0;
    // Destroyed surfaces stay in the vector, so its size would count them as well.
    for (const std::unique_ptr<Surface>& surface : m_Surfaces)
        count += surface->destroyed ? 0 : 1;
    return count;
}

RenderSurfaceHandle RecordingGfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height,
                                                                 TextureDimension dimension, uint32_t createFlags,
                                                                 RenderTextureFormat format, int samples)
{
    Record("CreateRenderColorSurface");
    // The leading true marks a colour surface, where the depth version passes false. At the end
    // come the destroyed mark, not yet set, and the empty list that SetSurfaceFlags adds to.
    return MakeSurface({true, texture, width, height, int(dimension), createFlags, format, samples, false, {}});
}

RenderSurfaceHandle RecordingGfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                                 uint32_t createFlags, DepthBufferFormat depthFormat,
                                                                 int samples)
{
    Record("CreateRenderDepthSurface");
    return MakeSurface({false, texture, width, height, kTexDim2D, createFlags, int(depthFormat), samples, false, {}});
}

void RecordingGfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    Record("DestroyRenderSurface");
    // The surface is marked instead of freed, so tests can still look at it and no later surface
    // gets the same address. The caller's handle becomes null whether or not it matched one.
    for (std::unique_ptr<Surface>& made : m_Surfaces)
        if (reinterpret_cast<RenderSurfaceHandle>(made.get()) == surface)
            made->destroyed = true;
    surface = nullptr;
}

void RecordingGfxDevice::SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces,
                                          RenderSurfaceHandle depthSurface, int, int)
{
    Record("SetRenderTargets");
    // Only the first colour target is remembered, so asking for an index other than 0 later gives
    // null. With a count of 0 the array is not read.
    m_ActiveColor = count > 0 ? colorSurfaces[0] : nullptr;
    m_ActiveDepth = depthSurface;
    // Each call counts as a change, even when the targets are the same as before.
    GetFrameStats().GetCounters().renderTargetChanges += 1;
}

void RecordingGfxDevice::ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle)
{
    Record("ResolveColorSurface");
}

void RecordingGfxDevice::DiscardContents(RenderSurfaceHandle&)
{
    Record("DiscardContents");
}

RenderSurfaceHandle RecordingGfxDevice::GetActiveRenderColorSurface(int index) const
{
    return index == 0 ? m_ActiveColor : nullptr;
}

void RecordingGfxDevice::SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t)
{
    Record("SetSurfaceFlags");
    // Flags are appended, so a surface keeps the order in which they were set. For an unknown
    // handle only the call's name is left.
    for (std::unique_ptr<Surface>& made : m_Surfaces)
        if (reinterpret_cast<RenderSurfaceHandle>(made.get()) == surface)
            made->setFlags.push_back(flags);
}

void RecordingGfxDevice::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int width,
                                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                         int skipMipLevels, TextureColorSpace colorSpace)
{
    Record("UploadTexture2D");
    // The whole mip chain is copied, so data must hold all mipCount levels. Null data makes an
    // empty range and is recorded with no bytes.
    const int bytes = CalculateMipChainSizeUpTo(width, height, format, mipCount);
    m_TextureUploads.push_back({texture, dimension, width, height, format, mipCount, uploadFlags, skipMipLevels,
                                colorSpace, std::vector<uint8_t>(data, data + (data ? bytes : 0))});
    if (m_UploadHook)
        m_UploadHook();
}

// Partial uploads, like the cube and 3D ones below, leave just their names: no bytes are kept and
// the upload hook does not run.
void RecordingGfxDevice::UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, TextureFormat,
                                                TextureColorSpace)
{
    Record("UploadTextureSubData2D");
}

void RecordingGfxDevice::UploadTextureCube(TextureID, const uint8_t*, int, int, TextureFormat, int, uint32_t,
                                           TextureColorSpace)
{
    Record("UploadTextureCube");
}

void RecordingGfxDevice::UploadTexture3D(TextureID, const uint8_t*, int, int, int, TextureFormat, int, uint32_t)
{
    Record("UploadTexture3D");
}

void RecordingGfxDevice::DeleteTexture(TextureID texture)
{
    Record("DeleteTexture");
    m_DeletedTextures.push_back(texture);
}

void RecordingGfxDevice::BeginFrame()
{
    Record("BeginFrame");
    m_InsideFrame = true;
}

void RecordingGfxDevice::EndFrame()
{
    Record("EndFrame");
    m_InsideFrame = false;
}

void RecordingGfxDevice::PresentFrame()
{
    Record("PresentFrame");
}

void RecordingGfxDevice::FinishRendering()
{
    Record("FinishRendering");
}

// Each vertex takes the current normal and texture coordinate with it, as in GL's immediate mode,
// so the three lists stay equally long and entry i of each belongs to the same vertex. A normal
// set afterwards affects later vertices only. Neither this nor ImmediateNormal adds a name to the
// call list.
void RecordingGfxDevice::ImmediateVertex(float x, float y, float z)
{
    m_Immediate.vertices.push_back(Vector3f{x, y, z});
    m_Immediate.normals.push_back(m_ImmediateNormal);
    m_Immediate.texCoords.push_back(m_ImmediateTexCoord);
}

void RecordingGfxDevice::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateNormal = Vector3f{x, y, z};
}

void RecordingGfxDevice::ImmediateColor(float, float, float, float)
{
    Record("ImmediateColor");
}

void RecordingGfxDevice::ImmediateTexCoordEveryUnit(float x, float y, float z)
{
    Record("ImmediateTexCoordEveryUnit");
    m_ImmediateTexCoord = Vector3f{x, y, z};
}

void RecordingGfxDevice::ImmediateTexCoord(int, float, float, float)
{
    Record("ImmediateTexCoord");
}

void RecordingGfxDevice::ImmediateBegin(GfxImmediateMode mode)
{
    Record("ImmediateBegin");
    // Vertices left from a batch that was never ended are dropped here, while the current normal
    // and texture coordinate carry over into the new batch.
    m_Immediate = ImmediateDraw{mode, {}, {}, {}};
    m_ImmediateOpen = true;
}

void RecordingGfxDevice::ImmediateEnd()
{
    Record("ImmediateEnd");
    // An end without a begin is listed as a call but adds no draw, so the last batch is not
    // recorded twice.
    if (m_ImmediateOpen)
        m_ImmediateDraws.push_back(m_Immediate);
    m_ImmediateOpen = false;
}

bool RecordingGfxDevice::CaptureScreenshot(int, int, int, int, uint8_t*)
{
    Record("CaptureScreenshot");
    // Reports failure and leaves the caller's buffer untouched.
    return false;
}

bool RecordingGfxDevice::ReadbackImage(ImageView& image, int left, int bottom, int width, int height, int destX,
                                       int destY)
{
    Record("ReadbackImage");
    // The rectangle is stored as asked for, before any clipping to the image.
    m_Readbacks.push_back({left, bottom, width, height, destX, destY});
    const int pixelBytes = TextureFormatBytesPerPixel(image.GetFormat());
    // Each row is filled with one more than its source row, so a test can tell where it came from:
    // with bottom 4 the rows hold 5, 6, 7 and so on. memset keeps the low byte, so source row 255
    // gives 0. Rows past the image's height are skipped, and a width of 8 at destX 12 in a 16
    // pixel wide image writes 4 pixels.
    for (int j = 0; j < height && destY + j < image.GetHeight(); ++j)
        std::memset(image.GetRow(destY + j) + destX * pixelBytes, 1 + bottom + j,
                    size_t(std::min(width, image.GetWidth() - destX)) * pixelBytes);
    return true;
}

void RecordingGfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                               int width, int height)
{
    Record("GrabIntoRenderTexture");
    // No pixels move; only the handles and the rectangle are kept.
    m_Grabs.push_back({color, depth, x, y, width, height});
}

void RecordingGfxDevice::BeforeDrawCall(bool)
{
    Record("BeforeDrawCall");
}

void RecordingGfxDevice::RecreateResources()
{
    // Recorded before the buffers are notified, so calls they make in answer would be listed after
    // it.
    Record("RecreateResources");
    NotifyVBOs();
}

GpuProgram* RecordingGfxDevice::CreateGLESProgram(const std::string& source, ProgramOutputRecord& output)
{
    Record("CreateGLESProgram");
    // Creation is reported as a success for any source. The device keeps no pointer to the new
    // program, so its life is up to the caller.
    output.SetCreated(true);
    return new RecordingGpuProgram(source);
}
