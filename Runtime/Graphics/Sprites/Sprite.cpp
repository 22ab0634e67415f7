/*
 * Builds a sprite's mesh and answers queries in units relative to its pivot. Create stores the
 * rectangle, offset and scale first, because both the shape generator and the quad fallback work
 * from them, then records which part of the texture the mesh covers. GetBounds and GenerateOutline
 * later reuse the same stored values.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include "Runtime/Graphics/Sprites/SpriteShape.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// In texture pixels; a rectangle narrower or lower than this gets the plain quad.
constexpr float kTightMeshMinSide = 32.0f;
}  // namespace

template <class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    TRANSFER(texture);
    TRANSFER(vertices);
    TRANSFER(indices);
    // The 16-bit indices can end partway through a larger word, so the stream is aligned before
    // the floats.
    transfer.Align();
    TRANSFER(textureRect);
    transfer.Transfer(textureRectOffset, "textureRectOffset", kMetaFlagVectorValueType);
    TRANSFER(settingsRaw);
}

Sprite::Sprite(MemoryLabel label) : Super(label), m_Users(this)
{
}

// The message goes out before the list is cleared, while there are still users to reach.
Sprite::~Sprite()
{
    // Users drop what they drew from this sprite, as they would for a deleted mesh.
    m_Users.SendMessage(kOnDidModifyMeshDeleteMessage);
    m_Users.Clear();
}

void Sprite::Create(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits,
                    uint32_t extrude, int meshType)
{
    m_Rect = rect;
    // The pivot's distance from the rectangle's centre, in pixels. A 64 x 32 rectangle gives (-32,
    // -16) for pivot (0, 0) and (0, 0) for a centred pivot, wherever it lies in the texture.
    m_Offset = Vector2f(rect.x + pivot.x * rect.width - (0.5f * rect.width + rect.x),
                        rect.y + pivot.y * rect.height - (0.5f * rect.height + rect.y));
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
    m_RD.texture = texture;
    bool built = false;
    if (texture && meshType == kMeshTypeTight && rect.width >= kTightMeshMinSide &&
        rect.height >= kTightMeshMinSide && texture->GetImageData())
    {
        Rectf shape;
        if (GenerateSpriteShape(texture, m_PixelsToUnits, m_Rect, m_Offset, -1.0f, 0, true, m_Extrude, nullptr,
                                &m_RD.vertices, &m_RD.indices, &shape))
        {
            // The shape is relative to the rectangle: a shape at (3, 4) in a rectangle at (10, 20)
            // covers the texture from (13, 24), and textureRectOffset becomes (3, 4).
            m_RD.textureRect = Rectf(rect.x + shape.x, rect.y + shape.y, shape.width, shape.height);
            built = true;
        }
    }
    if (!built)
    {
        if (texture)
            BuildFullRectQuad(*texture);
        m_RD.textureRect = rect;
    }
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - rect.x, m_RD.textureRect.y - rect.y);
}

void Sprite::BuildFullRectQuad(const Texture2D& texture)
{
    const float k = 1.0f / m_PixelsToUnits;
    const float x = m_Rect.x, y = m_Rect.y, w = m_Rect.width, h = m_Rect.height;
    // Moves the origin from the centre to the pivot. With width 64, offset -32 and 100 pixels per
    // unit, left is 0 and right 0.64.
    const float left = -(w * 0.5f * k) - m_Offset.x * k;
    const float right = w * 0.5f * k - m_Offset.x * k;
    const float top = h * 0.5f * k - m_Offset.y * k;
    const float bottom = -(h * 0.5f * k) - m_Offset.y * k;
    const float deviceWidth = float(texture.DeviceWidth());
    const float deviceHeight = float(texture.DeviceHeight());
    m_RD.vertices = {
        {Vector3f(left, top, 0), Vector2f(x / deviceWidth, (y + h) / deviceHeight)},
        {Vector3f(right, top, 0), Vector2f((x + w) / deviceWidth, (y + h) / deviceHeight)},
        {Vector3f(left, bottom, 0), Vector2f(x / deviceWidth, y / deviceHeight)},
        {Vector3f(right, bottom, 0), Vector2f((x + w) / deviceWidth, y / deviceHeight)},
    };
    // Both triangles run clockwise with y up and share the diagonal from vertex 1 to 2.
    m_RD.indices = {0, 1, 2, 2, 1, 3};
}

// Centre and half sizes of the whole rectangle, even when a tight mesh covers less of it.
AABB Sprite::GetBounds(float originX, float originY) const
{
    return AABB(Vector3f(originX - m_Offset.x / m_PixelsToUnits, originY - m_Offset.y / m_PixelsToUnits, 0.0f),
                Vector3f(m_Rect.width / (2 * m_PixelsToUnits), m_Rect.height / (2 * m_PixelsToUnits), 0.1f));
}

void Sprite::GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection,
                             std::vector<std::vector<Vector2f>>& paths, int extrude)
{
    // Asks for paths only, so the stored mesh is not passed for writing.
    GenerateSpriteShape(m_RD.texture, m_PixelsToUnits, m_Rect, m_Offset, detail, alphaTolerance, holeDetection,
                        extrude < 0 ? m_Extrude : uint32_t(extrude), &paths, nullptr, nullptr, nullptr);
}

template <class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Rect);
    transfer.Transfer(m_Offset, "m_Offset", kMetaFlagVectorValueType);
    TRANSFER(m_PixelsToUnits);
    TRANSFER(m_Extrude);
    TRANSFER(m_RD);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Sprite)
