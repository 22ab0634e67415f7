#pragma once
// One texture property as shaders see it: the texture in use and the dimension the property
// accepts, the default texture when none is assigned, texture coordinate generation, the texture
// matrix (fixed, scaled and offset, or a matrix property) and the linked texture's UV scale and
// mip bias, which the texture pushes to every environment that shows it.

#include <string>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/ShaderPropertySource.h"
#include "Runtime/Graphics/TextureEnvironmentLink.h"

class Texture;

namespace ShaderLab
{
class PropertySheet;

// A four-float vector in a sheet, or a built-in vector of the current device by index: the device
// may be replaced, so its address is never kept.
class VectorSlot
{
public:
    VectorSlot() = default;
    static VectorSlot InSheet(Vector4f* vector);
    static VectorSlot Builtin(int index);

    bool IsSet() const { return m_Vector || m_BuiltinIndex >= 0; }
    // (0, 0, 0, 0) for an empty slot or without a device; writes to them go nowhere.
    Vector4f Get() const;
    void Set(const Vector4f& value) const;

private:
    Vector4f* m_Vector = nullptr;
    int m_BuiltinIndex = -1;
};

// The texture part of a texture property declaration.
struct ParserTextureData
{
    std::string matrixName;
    std::string defaultTextureName;
    int dimension = kTexDimAny;
    int texGenMode = kTexGenNone;
};

// "NONE", "1D", "2D", "3D", "cubemap", "any"; "unknown" for anything else.
const char* GetTextureDimensionName(int dimension);

class TexEnv : public TextureEnvironmentLink
{
public:
    // As a sheet makes one for a property it was not given: no dimension, any accepted.
    TexEnv();
    explicit TexEnv(const ParserTextureData& data);
    // Everything but the change marker and the scale-offset target; shows the same texture.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    virtual ~TexEnv();

    // Assigns a texture (ID 0 and no object: none). The result is the dimension, or 0 with an
    // error when the property does not accept it; the texture is assigned all the same.
    int SetTexture(TextureID textureID, int dimension, Texture* texture, VectorSlot scaleOffsetTarget);
    // The same without the message: false when the dimensions do not match.
    bool AssignTexture(TextureID textureID, int dimension, Texture* texture, VectorSlot scaleOffsetTarget);
    // Assigns a texture object (or none) and answers its texel-size vector (texel width and
    // height, width, height), also written to built-in vector builtinVectorIndex unless -1.
    Vector4f SetTextureFromObject(Texture* texture, int builtinVectorIndex);
    // A bare device texture without an object (text and GUI drawing).
    void SetTextureInfo(TextureID textureID, float uvScaleX, float uvScaleY);

    void SetTexGenMode(int mode) { m_TexGenMode = mode; }
    void SetMatrix(const float matrix[16]);
    // Transforms by the global matrix property of that ID from now on.
    void SetMatrixName(int nameID)
    {
        m_MatrixName = nameID;
        m_Identity = false;
    }
    // No transform: identity matrix, no matrix property, scale 1 and offset 0.
    void ClearTransform();
    // Values within 1e-6 of 1 (scale) or 0 (offset) snap to it and leave the identity flag alone.
    void SetTextureScale(float x, float y);
    void SetTextureOffset(float x, float y);
    void SetScaleOffsetComponent(int component, float value);
    // The dimension pair of the per-dimension defaults.
    void SetDimensions(int dimension, int declaredDimension);
    void SetChangeMarker(PropertySheet* sheet) { m_ChangeMarker = sheet; }

    // The texture's own notifications (and the link's bookkeeping).
    void SetTextureBackPointer(Texture* texture, int index) override;
    void SetMipBias(float bias) override;
    void SetUVScale(float x, float y) override;

    // The record the device draws with; the matrix comes from matrixOverrideID (or the
    // environment's matrix property) looked up in sheet when set.
    void PrepareData(int nameID, int matrixOverrideID, const PropertySheet* sheet, TexEnvData& outData) const;

    int GetDimension() const { return m_Dimension; }
    int GetDeclaredDimension() const { return m_DeclaredDimension; }
    TextureID GetGivenTextureID() const { return m_GivenTextureID; }
    TextureID GetTextureID() const { return m_TextureID; }
    bool HasTexture() const { return m_TextureID != 0; }
    Texture* GetTexture() const { return m_Texture; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    float GetMipBias() const { return m_MipBias; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    int GetMatrixName() const { return m_MatrixName; }
    const Vector4f& GetScaleOffset() const { return m_ScaleOffset; }
    bool IsIdentity() const { return m_Identity; }
    int GetTexGenMode() const { return m_TexGenMode; }
    int GetDefaultTextureName() const { return m_DefaultTexture; }
    void SetDefaultTextureName(int nameID) { m_DefaultTexture = nameID; }

private:
    void Unlink();
    void MarkChanged() const;
    // Scale (first 0) or offset (first 2), snapping to snapTarget.
    void SetScaleOrOffsetPair(int first, float x, float y, float snapTarget);
    // Matrix elements 0, 5, 12 and 13 from the scale and offset.
    void WriteScaleOffsetMatrix();

    int m_Dimension = kTexDimNone;
    int m_DeclaredDimension = kTexDimAny;
    TextureID m_GivenTextureID = 0;
    TextureID m_TextureID = 0;
    Texture* m_Texture = nullptr;
    int m_TextureIndex = -1;
    PropertySheet* m_ChangeMarker = nullptr;
    VectorSlot m_ScaleOffsetTarget;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_MipBias = 0.0f;
    Matrix4x4f m_Matrix = Matrix4x4f::identity;
    int m_MatrixName = -1;
    Vector4f m_ScaleOffset{1, 1, 0, 0};
    bool m_Identity = true;
    int m_TexGenMode = kTexGenNone;
    int m_DefaultTexture = -1;
};

}  // namespace ShaderLab
