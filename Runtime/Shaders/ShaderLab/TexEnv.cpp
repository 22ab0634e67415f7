/*
 * Keeps the state of one texture property and turns it into the record the device draws with.
 * Assigning a texture stores its ID, or the default texture's, copies its UV scale and mip bias
 * and registers the environment as one of its users, so that later changes arrive through the
 * notification methods. The transform setters work on a stored matrix and a flag saying that it is
 * known to be identity. PrepareData combines all of this at draw time without changing it. The
 * link to the texture runs both ways and is undone through Unlink.
 */
#include "Runtime/Shaders/ShaderLab/TexEnv.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

namespace ShaderLab
{
namespace
{
constexpr float kSnapEpsilon = 1e-6f;

// The tolerance is absolute and inclusive; a NaN compares false, so it is never near anything.
bool IsNear(float value, float target)
{
    return std::fabs(value - target) <= kSnapEpsilon;
}

// The used texture of a default texture name: a user name is the global sheet's property of that
// name, a built-in name the device's built-in texture.
TextureID DefaultTextureID(int defaultName)
{
    // Looked up only while a texture is being assigned: a global property that changes later shows
    // up at the next assignment. A name that is not found gives 0, which PrepareData replaces with
    // the grey default.
    const TexEnv* environment = nullptr;
    if (FastPropertyName::IsBuiltin(defaultName))
        environment = GetBuiltinTexEnvOfProperty(defaultName);
    else if (const PropertySheet* global = GetGlobalPropertySheet())
        environment = global->FindTexEnv(defaultName);
    return environment ? environment->GetTextureID() : 0;
}
}  // namespace

VectorSlot VectorSlot::InSheet(Vector4f* vector)
{
    VectorSlot slot;
    slot.m_Vector = vector;
    return slot;
}

// An index out of range, -1 included, gives an empty slot rather than an error.
VectorSlot VectorSlot::Builtin(int index)
{
    VectorSlot slot;
    if (index >= 0 && index < kShaderVecCount)
        slot.m_BuiltinIndex = index;
    return slot;
}

Vector4f VectorSlot::Get() const
{
    if (m_Vector)
        return *m_Vector;
    if (m_BuiltinIndex >= 0)
        if (GfxDevice* device = CurrentGfxDevice())
            return device->GetBuiltinParamValues().GetVectorParam(m_BuiltinIndex);
    return Vector4f();
}

void VectorSlot::Set(const Vector4f& value) const
{
    if (m_Vector)
        *m_Vector = value;
    else if (m_BuiltinIndex >= 0)
        if (GfxDevice* device = CurrentGfxDevice())
            device->GetBuiltinParamValues().SetVectorParam(m_BuiltinIndex, value);
}

const char* GetTextureDimensionName(int dimension)
{
    // Indexed by the dimension value, so the order must follow the dimension constants and
    // kTexDimCount must not exceed the table's length.
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension < kTexDimCount ? kNames[dimension] : "unknown";
}

TexEnv::TexEnv() = default;

TexEnv::TexEnv(const ParserTextureData& data)
    : m_Dimension(data.dimension), m_DeclaredDimension(data.dimension), m_TexGenMode(data.texGenMode)
{
    // A matrix property's value is not known here, so naming one already rules out the identity
    // shortcut.
    if (!data.matrixName.empty())
    {
        m_MatrixName = FastPropertyName(data.matrixName.c_str()).index;
        m_Identity = false;
    }
    if (!data.defaultTextureName.empty())
        m_DefaultTexture = FastPropertyName(data.defaultTextureName.c_str()).index;
}

TexEnv::TexEnv(const TexEnv& other)
    : TextureEnvironmentLink(other), m_Dimension(other.m_Dimension),
      m_DeclaredDimension(other.m_DeclaredDimension), m_GivenTextureID(other.m_GivenTextureID),
      m_TextureID(other.m_TextureID), m_MipBias(other.m_MipBias), m_Matrix(other.m_Matrix),
      m_MatrixName(other.m_MatrixName), m_ScaleOffset(other.m_ScaleOffset), m_Identity(other.m_Identity),
      m_TexGenMode(other.m_TexGenMode), m_DefaultTexture(other.m_DefaultTexture)
{
    m_UVScale[0] = other.m_UVScale[0];
    m_UVScale[1] = other.m_UVScale[1];
    // The copy registers itself with the texture instead of copying m_Texture and m_TextureIndex,
    // since the index belongs to the other environment's registration.
    if (other.m_Texture)
        other.m_Texture->AddTexEnvUser(this);
}

TexEnv::~TexEnv()
{
    Unlink();
}

// The index must still be valid when the texture is told, so both fields are cleared afterwards. A
// second call finds no texture and does nothing.
void TexEnv::Unlink()
{
    if (m_Texture)
        m_Texture->RemoveTexEnvUser(this, m_TextureIndex);
    m_Texture = nullptr;
    m_TextureIndex = -1;
}

void TexEnv::SetTextureBackPointer(Texture* texture, int index)
{
    m_Texture = texture;
    m_TextureIndex = index;
}

// Reached from the texture's notifications only; assigning a texture or changing the transform
// does not notify the sheet.
void TexEnv::MarkChanged() const
{
    if (m_ChangeMarker)
        m_ChangeMarker->NotifyTextureSettingsChanged();
}

bool TexEnv::AssignTexture(TextureID textureID, int dimension, Texture* texture, VectorSlot scaleOffsetTarget)
{
    m_ScaleOffsetTarget = scaleOffsetTarget;
    m_GivenTextureID = textureID;
    m_TextureID = textureID == 0 && m_DefaultTexture != -1 ? DefaultTextureID(m_DefaultTexture) : textureID;
    m_Dimension = dimension;
    // Back to neutral values first, so that an assignment without a texture object does not keep
    // the previous texture's scale and bias.
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
    if (!texture)
    {
        Unlink();
        return true;
    }
    texture->GetUVScale(m_UVScale[0], m_UVScale[1]);
    m_MipBias = texture->GetMipMapBias();
    // Assigning the same texture again keeps the existing registration. For a new one the old link
    // goes first, because SetTextureBackPointer overwrites the pointer and index needed to remove
    // it.
    if (texture != m_Texture)
    {
        Unlink();
        texture->AddTexEnvUser(this);
    }
    return m_DeclaredDimension == kTexDimAny || m_DeclaredDimension == dimension;
}

int TexEnv::SetTexture(TextureID textureID, int dimension, Texture* texture, VectorSlot scaleOffsetTarget)
{
    if (AssignTexture(textureID, dimension, texture, scaleOffsetTarget))
        return texture ? dimension : 0;
    ErrorString(std::string("Error assigning ") + GetTextureDimensionName(dimension) + " texture to " +
                GetTextureDimensionName(m_DeclaredDimension) + " texture property: Dimensions must match");
    return 0;
}

Vector4f TexEnv::SetTextureFromObject(Texture* texture, int builtinVectorIndex)
{
    if (!texture)
    {
        SetTexture(0, kTexDimNone, nullptr, VectorSlot());
        return Vector4f();
    }
    SetTexture(texture->GetTextureID(), texture->GetTextureDimension(), texture, VectorSlot());
    float texelX, texelY;
    texture->GetTexelSize(texelX, texelY);
    const Vector4f texelSize(texelX, texelY, float(texture->ImageWidth()), float(texture->ImageHeight()));
    if (builtinVectorIndex != -1)
        VectorSlot::Builtin(builtinVectorIndex).Set(texelSize);
    return texelSize;
}

// Takes the ID as it is, without the default texture even for 0, and leaves the dimension alone.
// Unlinking keeps the former texture's notifications from overwriting the UV scale given here.
void TexEnv::SetTextureInfo(TextureID textureID, float uvScaleX, float uvScaleY)
{
    m_GivenTextureID = m_TextureID = textureID;
    m_MipBias = 0.0f;
    Unlink();
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_ScaleOffsetTarget = VectorSlot();
}

// The scale and offset fields are not updated from the matrix; a later scale or offset call
// overwrites elements 0, 5, 12 and 13 of it.
void TexEnv::SetMatrix(const float matrix[16])
{
    std::memcpy(m_Matrix.m_Data, matrix, sizeof(m_Matrix.m_Data));
    m_MatrixName = -1;
    m_Identity = false;
}

// The only method that sets the identity flag again; the other setters can only clear it, so scale
// 2 followed by scale 1 leaves it false.
void TexEnv::ClearTransform()
{
    m_Matrix = Matrix4x4f::identity;
    m_MatrixName = -1;
    m_Identity = true;
    m_ScaleOffset = Vector4f(1, 1, 0, 0);
}

// Snapping needs both values near the target: a scale of (1.0000005, 1) is stored as (1, 1), while
// (1.0000005, 2) is stored as given and clears the flag.
void TexEnv::SetScaleOrOffsetPair(int first, float x, float y, float snapTarget)
{
    if (IsNear(x, snapTarget) && IsNear(y, snapTarget))
        x = y = snapTarget;
    else
        m_Identity = false;
    m_ScaleOffset[first] = x;
    m_ScaleOffset[first + 1] = y;
    WriteScaleOffsetMatrix();
}

void TexEnv::SetTextureScale(float x, float y)
{
    SetScaleOrOffsetPair(0, x, y, 1.0f);
}

void TexEnv::SetTextureOffset(float x, float y)
{
    SetScaleOrOffsetPair(2, x, y, 0.0f);
}

// Elements 12 and 13 are the translation of a column-major matrix: scale x 2 and offset x 0.5 turn
// u into 2u + 0.5 when the other elements are identity.
void TexEnv::WriteScaleOffsetMatrix()
{
    m_Matrix.m_Data[0] = m_ScaleOffset.x;
    m_Matrix.m_Data[5] = m_ScaleOffset.y;
    m_Matrix.m_Data[12] = m_ScaleOffset.z;
    m_Matrix.m_Data[13] = m_ScaleOffset.w;
}

void TexEnv::SetScaleOffsetComponent(int component, float value)
{
    if (component < 0 || component > 3)
        return;
    m_ScaleOffset[component] = value;
    WriteScaleOffsetMatrix();
    m_Identity = false;
}

void TexEnv::SetDimensions(int dimension, int declaredDimension)
{
    m_Dimension = dimension;
    m_DeclaredDimension = declaredDimension;
}

void TexEnv::SetMipBias(float bias)
{
    m_MipBias = bias;
    MarkChanged();
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    // Only the scale half is multiplied: UV scale (0.5, 1) with scale and offset (2, 2, 0.1, 0)
    // writes (1, 2, 0.1, 0).
    if (m_ScaleOffsetTarget.IsSet())
        m_ScaleOffsetTarget.Set(Vector4f(x * m_ScaleOffset.x, y * m_ScaleOffset.y, m_ScaleOffset.z, m_ScaleOffset.w));
    MarkChanged();
}

void TexEnv::PrepareData(int nameID, int matrixOverrideID, const PropertySheet* sheet, TexEnvData& outData) const
{
    outData = TexEnvData();
    TextureID textureID = m_TextureID;
    int dimension = m_Dimension;
    if (textureID == 0)
    {
        // The grey default stands in for a property showing nothing.
        dimension = m_DeclaredDimension == kTexDimNone || m_DeclaredDimension == kTexDimAny ? int(kTexDim2D)
                                                                                           : m_DeclaredDimension;
        if (Texture* grey = GetDefaultTextureForDimension(dimension))
            textureID = grey->GetTextureID();
    }
    outData.textureID = textureID;
    outData.reserved = uint32_t(nameID);
    outData.mipBias = m_MipBias;

    // The caller's override wins over the environment's own matrix property, and either wins over
    // the stored matrix.
    const int matrixName = matrixOverrideID != -1 ? matrixOverrideID : m_MatrixName;
    bool identity = m_Identity;
    if (matrixName != -1)
    {
        outData.matrix = Matrix4x4f::identity;
        PropertySource source;
        int count = 0;
        const float* values = PropertySheet::GetValueArrayPtr(sheet, matrixName, 16, count, source);
        // Copied over an identity matrix, so elements past count keep their identity values; count
        // must not exceed the 16 asked for.
        std::memcpy(outData.matrix.m_Data, values, sizeof(float) * size_t(count));
        identity = false;
    }
    else
    {
        outData.matrix = m_Matrix;
    }
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        // Scales the first two rows in all four columns, translation included, so the UV scale
        // applies after the transform: a translation of 0.5 under UV scale 0.5 becomes 0.25.
        for (int i = 0; i < 4; ++i)
        {
            outData.matrix.m_Data[i * 4] *= m_UVScale[0];
            outData.matrix.m_Data[i * 4 + 1] *= m_UVScale[1];
        }
        identity = false;
    }
    // Bits 0 to 3 hold the dimension, 4 to 7 the coordinate generation mode and 8 the identity
    // flag: dimension 2, mode 0 and identity give 0x102.
    outData.packedState = uint32_t(dimension & 0xF) | (uint32_t(m_TexGenMode & 0xF) << 4) | (identity ? 1u << 8 : 0u);
}

}  // namespace ShaderLab
