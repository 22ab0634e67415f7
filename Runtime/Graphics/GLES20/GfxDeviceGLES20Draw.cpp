// Buffer objects, draw preparation, immediate drawing and the device's GPU resources after a
// context change.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GLES20/FixedFunctionProgramCacheGLES20.h"
#include "Runtime/Graphics/GLES20/FixedFunctionProgramGLES20.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GLES20/GlslGpuProgramGLES20.h"
#include "Runtime/Graphics/GLES20/RenderSurfacesGLES20.h"
#include "Runtime/Graphics/GLES20/VBOGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GpuResourceReload.h"

namespace
{
// Prepares the shader values for draws, draws immediate-mode geometry, and manages buffer objects,
// screenshots and the rebuild after a context change. Drawing code first sets the primitive type
// and colour source, then calls BeforeDrawCall, which picks the user program or a generated
// fixed-function one and uploads its matrices and values. ImmediateEnd follows that same path with
// the vertices collected so far. The shadowed state in m_State feeds both the program key and the
// uniforms, so it has to be complete before the draw is prepared.
constexpr int kColorMaterialEmission = 1;
constexpr int kColorMaterialAmbientAndDiffuse = 2;
// Position at 0, normal at 12, colour at 24 and eight texture coordinates from 28: 12 + 12 + 4 + 8
// * 12 = 124 bytes.
constexpr int kImmediateStride = 124;
constexpr int kMaxImmediateTexCoords = 8;

// The upper 3x3 scaled by the uniform scale when the normalization mode asks for it.
Matrix4x4f NormalizedUpper(const Matrix4x4f& m, int normalization, float scale)
{
    Matrix4x4f result = m;
    // The translation and the bottom row keep their values, and in other modes the matrix comes
    // back unchanged.
    if (normalization == kNormalizationScale)
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                result.Get(row, column) *= scale;
    return result;
}

// Matrices are stored by column, so elements 12 to 14 are the translation.
Matrix4x4f WithoutTranslation(const Matrix4x4f& m)
{
    Matrix4x4f result = m;
    result[12] = result[13] = result[14] = 0.0f;
    return result;
}

Matrix4x4f Transposed(const Matrix4x4f& m)
{
    Matrix4x4f result = m;
    result.Transpose();
    return result;
}

// A singular matrix, such as that of an object scaled to zero, gives identity, so the uniforms
// still get defined values.
Matrix4x4f Inverted(const Matrix4x4f& m)
{
    Matrix4x4f result;
    if (!Matrix4x4f::InvertFull(m, result))
        result.SetIdentity();
    return result;
}

// Measures the first column only, which stands for the scale of the whole matrix just when that
// scale is uniform. A first column of (0, 2, 0) gives 2.
float ColumnLength(const Matrix4x4f& m)
{
    return std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
}

// A negative index marks a matrix the program doesn't use.
void UploadMatrix(const BuiltinShaderParamIndices::MatrixParamData& param, const Matrix4x4f& matrix)
{
    if (param.gpuIndex >= 0)
        UploadBuiltinMatrixUniform(param.gpuIndex, param.rows, param.cols, matrix);
}
}

VBO* GfxDeviceGLES20::CreateVBO()
{
    GLES2VBO* vbo = new GLES2VBO(*this);
    GetVBOList().Add(*vbo);
    return vbo;
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    if (!vbo)
        return;
    // Taken off the list before it is freed, so the list keeps no pointer to a dead buffer.
    GetVBOList().Remove(*vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    return GetDynamicGLES2VBO();
}

DynamicGLES2VBO& GfxDeviceGLES20::GetDynamicGLES2VBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO.reset(new DynamicGLES2VBO(*this));
    return *m_DynamicVBO;
}

// Besides m_State and the fog, this reads the primitive type and colour source of the coming draw,
// so both must be set before BeforeDrawCall asks for the key.
FixedFunctionStateGLES20 GfxDeviceGLES20::MakeFixedFunctionState() const
{
    FixedFunctionStateGLES20 key;
    key.lightingEnabled = m_State.lighting;
    // With lighting off the light fields keep their defaults, so leftover lights don't lead to
    // different keys for the same program.
    if (m_State.lighting)
    {
        key.lightCount = uint8_t(std::clamp(m_State.lightCount, 0, kMaxFixedFunctionLights));
        // Starts true and falls to false at the first light of another type; with no lights it
        // stays true.
        key.onlyDirectionalLights = true;
        for (int light = 0; light < key.lightCount; ++light)
        {
            key.SetLightType(light, m_State.lightTypes[light]);
            key.onlyDirectionalLights &= m_State.lightTypes[light] == kFFLightDirectional;
        }
        key.specularEnabled = m_State.separateSpecular;
        if (m_State.colorMaterial == kColorMaterialEmission)
            key.colorMaterialEmission = true;
        else if (m_State.colorMaterial == kColorMaterialAmbientAndDiffuse)
            key.colorMaterialAmbientAndDiffuse = true;
        else if (m_State.colorMaterial != 0)
            ErrorString("Unsupported color material mode");
    }
    key.useUniformInsteadOfVertexColor = !m_DrawColorFromChannel;
    key.textureUnitCount = std::clamp(m_State.textureCount, 0, kMaxFixedFunctionTextureUnits);
    for (int unit = 0; unit < key.textureUnitCount; ++unit)
    {
        const TextureUnitStateGLES20& state = m_State.textures[unit];
        key.cubeTexture[unit] = state.dimension == kTexDimCube;
        key.colorCombiners[unit] = state.colorCombiner;
        key.alphaCombiners[unit] = state.alphaCombiner;
        key.texGenModes[unit] = state.texGen < 0 ? 0 : state.texGen;
        // Texture generation needs the matrix even when the unit's own one is identity, because
        // GetTextureMatrix folds view transforms into it for modes such as sphere map.
        key.SetTextureMatrixBits(unit, !state.identityMatrix || key.texGenModes[unit] > 0,
                                 state.projectedCoordinates);
    }
    key.fogMode = uint8_t(m_FogParams.mode > kFogDisabled ? m_FogParams.mode : 0);
    // The QCOM test runs in the pipeline; "always" and no test need no code. "Never" stays: it
    // must discard everything.
    const int alpha = m_State.alphaFunc;
    if (!gGraphicsCaps.hasAlphaTestQCOM && alpha > kFuncDisabled && alpha < kFuncAlways)
        key.alphaTestFunction = uint8_t(alpha);
    // Points get a key of their own, apart from the same state drawn as triangles.
    key.pointSize = m_DrawPrimitive == kPrimitivePoints;
    return key;
}

// The order matters: the vector values are filled first because the fixed-function program is
// handed them, the matrices follow because they need the chosen program's indices, and the
// material block comes last so that it overrides the program's own values.
void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    BuiltinShaderParamValues& values = GetBuiltinParamValues();
    Matrix4x4f worldView;
    GetWorldViewMatrix(worldView);

    if (m_State.lighting)
    {
        values.SetVectorParam(kShaderVecGlesFrontMaterialEmission, m_State.matEmissive);
        values.SetVectorParam(kShaderVecGlesFrontMaterialAmbient, m_State.matAmbient);
        values.SetVectorParam(kShaderVecGlesFrontMaterialDiffuse, m_State.matDiffuse);
        values.SetVectorParam(kShaderVecGlesFrontMaterialSpecular, m_State.matSpecular);
        const float s = m_State.matShininess;
        values.SetVectorParam(kShaderVecGlesFrontMaterialShininess, Vector4f(s, s, s, s));
    }
    if (m_FogParams.mode >= kFogLinear)
    {
        const ColorRGBA& fog = m_FogParams.color;
        values.SetVectorParam(kShaderVecGlesFogColor, Vector4f(fog.r, fog.g, fog.b, fog.a));
        float params[4];
        ComputeFogParams(m_FogParams, params);
        values.SetVectorParam(kShaderVecGlesFogParams, Vector4f(params[0], params[1], params[2], params[3]));
    }
    const float reference = m_State.alphaValue;
    values.SetVectorParam(kShaderVecGlesAlphaTestReference, Vector4f(reference, reference, reference, reference));

    const BuiltinShaderParamIndices* indices = nullptr;
    UniformValueCache* cache = nullptr;
    if (m_ActiveProgram)
    {
        // The call returns the variant it applied, and the cache must be that variant's, since
        // uniform values belong to one GL program.
        const int variant = m_ActiveProgram->ApplyParameters(*m_ActiveParameters, m_ActiveParameterBuffer.data());
        cache = &m_ActiveProgram->GetUniformCache(variant);
        indices = &m_ActiveParameters->GetBuiltinParams();
    }
    else
    {
        values.SetVectorParam(kShaderVecGlesFFColor, m_State.color);
        // The colour parameters are addressed by adding the unit to the first one, so their enum
        // values must stay consecutive.
        for (int unit = 0; unit < m_State.textureCount && unit < kGLES20TextureUnitCount; ++unit)
            values.SetVectorParam(kShaderVecGlesTextureEnvColor0 + unit, m_State.textures[unit].environmentColor);
        FixedFunctionProgramGLES20* program = m_FixedFunctionPrograms->GetProgram(MakeFixedFunctionState());
        if (!program)
        {
            // Without a program there are no valid indices to leave behind, and the material block
            // is dropped so that it can't reach a later draw.
            SetBuiltinParamIndices(kShaderVertex, nullptr);
            ClearMaterialProperties();
            return;
        }
        program->ApplyParameters(values);
        cache = &program->GetUniformCache();
        indices = &program->GetParameters().GetBuiltinParams();
    }
    SetBuiltinParamIndices(kShaderVertex, indices);

    const BuiltinShaderParamIndices::MatrixParamData* mat = indices->mat;
    const Vector4f& scale = values.GetScaleParam();
    const int normalization = m_State.normalization;
    // The guards here and below save multiplications, transposes and inversions when the program
    // lacks the matrix. Matrices already at hand go straight to UploadMatrix, which makes the same
    // check.
    if (mat[kShaderMatMVP].gpuIndex >= 0)
    {
        Matrix4x4f mvp = m_ProjectionMatrix;
        mvp *= worldView;
        UploadMatrix(mat[kShaderMatMVP], mvp);
    }
    UploadMatrix(mat[kShaderMatModelView], worldView);
    if (mat[kShaderMatTransMV].gpuIndex >= 0)
        UploadMatrix(mat[kShaderMatTransMV], Transposed(worldView));
    // Scaling comes before the inversion. If the object is scaled by 2 and scale.w is 0.5, the
    // upper 3x3 becomes a pure rotation, whose inverse transpose is itself, so normals keep their
    // length.
    if (mat[kShaderMatInvTransMV].gpuIndex >= 0)
        UploadMatrix(mat[kShaderMatInvTransMV], Transposed(Inverted(NormalizedUpper(worldView, normalization, scale.w))));
    UploadMatrix(mat[kShaderMatWorld], m_WorldMatrix);
    if (mat[kShaderMatInvWorld].gpuIndex >= 0)
        UploadMatrix(mat[kShaderMatInvWorld], Inverted(NormalizedUpper(m_WorldMatrix, normalization, scale.w)));
    // The translation is removed first; otherwise the inverse would carry it and the transpose
    // would move it into the bottom row.
    if (mat[kShaderMatNormalMatrix].gpuIndex >= 0)
        UploadMatrix(mat[kShaderMatNormalMatrix],
                     Transposed(Inverted(NormalizedUpper(WithoutTranslation(worldView), normalization, scale.w))));
    // The source vector has four floats, so the dimension is clamped to 1 to 4 to keep the read
    // inside it.
    const BuiltinShaderParamIndices::VectorParamData& scaleParam = indices->vec[kShaderScaleVector];
    if (scaleParam.gpuIndex >= 0 && cache)
        cache->Set(scaleParam.gpuIndex, std::clamp<int>(scaleParam.dim, 1, 4), &scale.x, false);

    // Units past the texture count are visited too: a program that declares their matrix gets
    // identity instead of a stale value.
    for (int unit = 0; unit < kGLES20TextureUnitCount; ++unit)
    {
        const BuiltinShaderParamIndices::MatrixParamData& param = mat[kShaderMatTexture0 + unit];
        if (param.gpuIndex < 0)
            continue;
        UploadMatrix(param, GetTextureMatrix(unit, worldView));
    }
    // The block is matched against m_ActiveParameters, which is null for a fixed-function pass.
    if (m_ActiveProgram)
        ApplyMaterialProperties(*cache);
    // The block applies to one draw, so it is cleared even when the pass couldn't use it.
    ClearMaterialProperties();
}

// The renderer's block over the program's values; names the program lacks are skipped, as are
// entries whose values lie outside the block.
void GfxDeviceGLES20::ApplyMaterialProperties(UniformValueCache& cache)
{
    const std::vector<float>& values = GetMaterialPropertyValues();
    for (const MaterialPropertyEntry& entry : GetMaterialPropertyEntries())
    {
        // A count of zero is read as one element: a 4 by 4 entry then takes 16 floats, and at
        // offset 8 it needs a block of at least 24.
        const size_t words = size_t(entry.rows) * entry.cols * size_t(std::max(entry.count, 1));
        if (entry.valueOffset < 0 || size_t(entry.valueOffset) + words > values.size())
            continue;
        const float* value = &values[size_t(entry.valueOffset)];
        if (entry.textureDimension)
        {
            for (const GpuProgramParameters::TextureParameter& texture : m_ActiveParameters->GetTextureParams())
                if (texture.nameID == entry.nameID)
                {
                    // The ID's bits are stored in the float block unchanged, so they are copied as
                    // bytes; converting the float would give another number.
                    TextureID id = 0;
                    std::memcpy(&id, value, sizeof(id));
                    SetTexture(kShaderFragment, texture.index, texture.index, id,
                               TextureDimension(entry.textureDimension), INFINITY);
                    break;
                }
            continue;
        }
        for (const GpuProgramParameters::ValueParameter& param : m_ActiveParameters->GetValueParams())
        {
            if (param.nameID != entry.nameID)
                continue;
            // Matrices bypass the value cache. GL ES 2.0 accepts only GL_FALSE for the transpose
            // argument, so the values must already be in column order. Shapes other than 4 by 4
            // and single rows of one to four upload nothing.
            if (entry.rows == 4 && entry.cols == 4)
                gGL.UniformMatrix4fv(param.index, 1, GL_FALSE, value);
            else if (entry.rows == 1 && entry.cols >= 1 && entry.cols <= 4)
                cache.Set(param.index, entry.cols, value, param.type != kShaderParamFloat);
            break;
        }
    }
}

// Products apply from right to left: the generated coordinate goes through the view transform
// first and the unit's own matrix last. Units without a stage get identity.
Matrix4x4f GfxDeviceGLES20::GetTextureMatrix(int unit, const Matrix4x4f& worldView) const
{
    if (unit >= m_State.textureCount)
        return Matrix4x4f::identity;
    const TextureUnitStateGLES20& state = m_State.textures[unit];
    const Matrix4x4f unitMatrix = state.identityMatrix ? Matrix4x4f::identity : state.matrix;
    switch (state.texGen < 0 ? 0 : state.texGen)
    {
        case kTexGenNone:
        case kTexGenObject:
            return unitMatrix;
        case kTexGenSphereMap:
        {
            // Dividing 0.5 by the scale removes it and maps -1..1 to 0..1. With a scale of 2, half
            // is 0.25, so a transformed x of 2 becomes 0.25 * 2 + 0.5 = 1 and -2 becomes 0. A zero
            // scale gives half = 0, which avoids the division and puts every coordinate at 0.5.
            const float length = ColumnLength(worldView);
            const float half = length > 0.0f ? 0.5f / length : 0.0f;
            Matrix4x4f t;
            t.SetIdentity();
            t[0] = half;
            t[5] = half;
            t[10] = 0.0f;
            t[12] = 0.5f;
            t[13] = 0.5f;
            Matrix4x4f result = unitMatrix;
            result *= t;
            result *= WithoutTranslation(worldView);
            return result;
        }
        case kTexGenEyeLinear:
        {
            Matrix4x4f result = unitMatrix;
            result *= worldView;
            return result;
        }
        case kTexGenCubeReflect:
        case kTexGenCubeNormal:
        {
            // The scale is taken from the world matrix alone, and a length of zero leaves the
            // values unscaled. The loop skips indices 3, 7 and 11, the bottom row, which must stay
            // as it is for the matrix to remain affine. The unit's own matrix takes no part in
            // these modes.
            const float length = ColumnLength(m_WorldMatrix);
            const float inverse = length > 0.0f ? 1.0f / length : 1.0f;
            Matrix4x4f result = WithoutTranslation(worldView);
            for (int index = 0; index < 12; ++index)
                if (index % 4 != 3)
                    result[index] *= inverse;
            return result;
        }
        default:
            ErrorString(FormatString("Unknown TexGen mode %d", state.texGen));
            return unitMatrix;
    }
}

// Copies the collected vertices into a dynamic chunk, describes them to GL, draws them, and then
// resets the bindings and attribute arrays. With no vertices it touches no GL state.
void GfxDeviceGLES20::ImmediateEnd()
{
    const uint32_t count = uint32_t(m_ImmediateVertices.size());
    if (count == 0)
        return;
    // Whole quads only: the indices of a partial quad reach vertices never written.
    const uint32_t drawn = m_ImmediateMode == kImmediateQuads ? count / 4 * 4 : count;
    // Ten quad vertices leave 8 to draw, three leave none. A strip needs three for its first
    // triangle, and with fewer the unsigned drawn - 2 below would wrap round. The leftovers are
    // cleared so that they don't join the next batch.
    if (drawn == 0 || (m_ImmediateMode == kImmediateTriangleStrip && drawn < 3))
    {
        m_ImmediateVertices.clear();
        return;
    }
    DynamicGLES2VBO& dynamic = GetDynamicGLES2VBO();
    const uint32_t bytes = drawn * kImmediateStride;
    // The chunk has to be filled between getting and finishing it: finishing yields the buffer to
    // draw from.
    void* chunk = dynamic.GetDynamicBufferChunk(GL_ARRAY_BUFFER, bytes, false);
    std::memcpy(chunk, m_ImmediateVertices.data(), bytes);
    const GLuint buffer = dynamic.FinishDynamicBufferChunk(bytes, false);
    // Offsets into the bound buffer, or addresses of the client copy.
    const uintptr_t base = buffer ? 0 : reinterpret_cast<uintptr_t>(chunk);
    const auto at = [base](uintptr_t offset) { return reinterpret_cast<const void*>(base + offset); };
    // The array buffer must be bound before the attribute pointers are set, since GL records the
    // current binding with each pointer.
    BindBufferGLES20(GL_ARRAY_BUFFER, buffer);
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, m_ImmediateMode == kImmediateQuads ? dynamic.GetQuadIndexBuffer() : 0);

    // Attribute 0 is position, 1 colour, 2 normal, and 3 onwards texture coordinates. With eight
    // attributes only units 0 to 4 fit. This loop and the pointer loop below must share their
    // limits, or an array would be enabled without a pointer of its own.
    uint32_t inputs = (1u << kVertexCompVertex) | (1u << kVertexCompColor) | (1u << kVertexCompNormal);
    const int texCoords = std::min(gGraphicsCaps.maxTextureCoordSets, kMaxImmediateTexCoords);
    for (int unit = 0; unit < texCoords && 3 + unit < gGraphicsCaps.maxVertexAttribs; ++unit)
        inputs |= 1u << (kVertexCompTexCoord0 + unit);
    EnableVertexAttribArrays(inputs);
    VertexAttribPointerGLES20(0, 3, GL_FLOAT, GL_FALSE, kImmediateStride, at(0));
    VertexAttribPointerGLES20(2, 3, GL_FLOAT, GL_FALSE, kImmediateStride, at(12));
    // Normalized, so a colour byte of 255 reaches the shader as 1.0.
    VertexAttribPointerGLES20(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kImmediateStride, at(24));
    for (int unit = 0; unit < texCoords && 3 + unit < gGraphicsCaps.maxVertexAttribs; ++unit)
        VertexAttribPointerGLES20(GLuint(3 + unit), 3, GL_FLOAT, GL_FALSE, kImmediateStride, at(28 + 12 * unit));

    // Both draw settings must precede BeforeDrawCall, which builds the key from them. Quads keep
    // the triangle type because their index buffer splits them into triangles.
    SetDrawColorFormatFlag(true);
    GfxPrimitiveType topology = kPrimitiveTriangles;
    if (m_ImmediateMode == kImmediateTriangleStrip)
        topology = kPrimitiveTriangleStrip;
    else if (m_ImmediateMode == kImmediateLines)
        topology = kPrimitiveLines;
    SetDrawPrimitiveType(topology);
    BeforeDrawCall(true);
    uint32_t primitives = 0;
    switch (m_ImmediateMode)
    {
        case kImmediateQuads:
            // Each quad takes six indices and makes two triangles: 8 vertices give 12 indices and
            // 4 primitives. The null pointer is offset 0 in the bound index buffer.
            gGL.DrawElements(GL_TRIANGLES, GLsizei(drawn / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
            primitives = drawn / 2;
            break;
        case kImmediateTriangleStrip:
            gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(drawn));
            // Each vertex after the second adds a triangle, so five vertices make three.
            primitives = drawn - 2;
            break;
        case kImmediateLines:
            gGL.DrawArrays(GL_LINES, 0, GLsizei(drawn));
            primitives = drawn / 2;
            break;
        default:
            gGL.DrawArrays(GL_TRIANGLES, 0, GLsizei(drawn));
            primitives = drawn / 3;
            break;
    }
    GetFrameStats().AddDrawCall(primitives, drawn);
    // With a buffer still bound, GL would read a later client-memory address as an offset into it.
    BindBufferGLES20(GL_ARRAY_BUFFER, 0);
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, 0);
    ResetVertexAttribArrays();
    m_ImmediateVertices.clear();
}

// The caller's buffer must hold width * height * 4 bytes. Rows arrive bottom first, as
// glReadPixels delivers them.
bool GfxDeviceGLES20::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    if (width <= 0 || height <= 0 || !rgba32)
        return false;
    // Errors left by earlier calls are drained first, so the check after the read reports only
    // what happened here.
    while (gGL.GetError() != GL_NO_ERROR)
    {
    }
    const GLenum status = gGL.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        ErrorString(FormatString("Screenshot failed: the framebuffer is incomplete (status 0x%04x)", status));
        return false;
    }
    // Rows are packed without padding: three pixels take 12 bytes, where an alignment of 8 would
    // make it 16. The setting stays in force after the call.
    gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gGL.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    const GLenum error = gGL.GetError();
    if (error != GL_NO_ERROR)
    {
        ErrorString(FormatString("Screenshot failed: reading the pixels gave GL error 0x%04x", error));
        return false;
    }
    return true;
}

void GfxDeviceGLES20::RecreateResources()
{
    // The new context hands out the old names again: what the last one had bound means nothing.
    ForgetBufferBindingsGLES20();
    NotifyVBOs();
    // Makes the dynamic buffer if none exists yet, then recreates its GL objects in the new
    // context.
    GetDynamicGLES2VBO().Recreate();
    ReloadGPUResources();
    // The generated shaders and programs went with the old context; deleting their names in
    // the new one would be an error there.
    m_FixedFunctionPrograms->Forget();
    ResetVertexAttribArrays();
    // The names are zeroed, not deleted, because they belonged to the old context; the
    // framebuffers are made again when next needed.
    m_HelperFramebuffers[0] = m_HelperFramebuffers[1] = 0;
    m_Surfaces->ResetFramebufferCache();
    // Comes last, so that state shadowed while the resources were being reloaded is forgotten as
    // well.
    InvalidateState();
}
