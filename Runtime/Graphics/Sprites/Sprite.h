#pragma once
// A 2D image cut from a Texture2D: a rectangle of the texture, a pivot, a scale from texture
// pixels to world units, and the render data sprite renderers draw (a small mesh with 16-bit
// indices: a quad, or a tight mesh following the opaque pixels). The sprite's users (renderers,
// colliders) are told when it goes away.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/UserList.h"

struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pos, "pos", kMetaFlagVectorValueType);
        transfer.Transfer(uv, "uv", kMetaFlagVectorValueType);
    }
};

struct SpriteRenderData
{
    PPtr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect; // the part of the texture the mesh covers, in pixels
    Vector2f textureRectOffset; // textureRect's position minus the sprite rectangle's
    // Bit 0 packed into an atlas, bit 1 the packing mode, bits 2 to 5 the packing rotation.
    uint32_t settingsRaw = 0;

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Sprite : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::Sprite;
    // Mesh types of Create.
    enum
    {
        kMeshTypeFullRect = 0,
        kMeshTypeTight = 1,
    };

    explicit Sprite(MemoryLabel label);
    ~Sprite() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(Sprite)

    // pivot is normalised over the rectangle (0, 0 its lower left corner).
    void Create(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, uint32_t extrude,
                int meshType);
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    AABB GetBounds(float originX = 0.0f, float originY = 0.0f) const;
    bool IsPacked() const { return (m_RD.settingsRaw & 1) != 0; }
    // Closed outlines in local units; a negative extrude means the sprite's own.
    void GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection,
                         std::vector<std::vector<Vector2f>>& paths, int extrude);

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }
    UserList& GetUsers() { return m_Users; }

private:
    void BuildFullRectQuad(const Texture2D& texture);

    Rectf m_Rect;
    Vector2f m_Offset;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    SpriteRenderData m_RD;
    UserList m_Users;
};
