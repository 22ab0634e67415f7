/*
 * Draws sprites one at a time or merged into dynamic batches. The sprite's texture reaches the
 * shader through the renderer's property block, refreshed on load and whenever the sprite changes,
 * while the colour is written into the vertices, so differently tinted sprites can share a batch.
 * RenderMultiple collects entries up to an index limit and passes each run to DrawBatch, which
 * falls back to Render per sprite when the dynamic buffer is full. InitializeClass has to run
 * first, since it creates the property names and registers the lookup of the default material.
 */
#include "Runtime/Rendering/SpriteRenderer.h"

#include <vector>

#include "Runtime/Core/Math/ColorSpaceConversion.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Graphics/Sprites/SpriteGeometry.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/RendererAnimationBindings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

namespace
{
constexpr uint32_t kSpriteChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
// 12 bytes of position, 4 of colour and 8 of texture coordinate.
constexpr uint32_t kSpriteVertexStride = 24;

int s_DefaultMaterialID = 0;
FastPropertyName s_MainTex;
FastPropertyName s_MainTexTexelSize;

void LoadDefaultMaterial()
{
    Object* material = GetBuiltinResourceManager().GetResource(ClassID::Material, "Sprites-Default.mat");
    // Stays 0 until this callback has run, and GetDefaultMaterial then returns a reference to ID
    // 0.
    s_DefaultMaterialID = material ? material->GetInstanceID() : 0;
}

Sprite* ResolveSprite(const PPtr<Sprite>& sprite)
{
    return dynamic_cast<Sprite*>(sprite.Resolve());
}

// Borrows everything it points to: the matrices live in the caller's entries, so a part must not
// outlive the RenderMultiple call.
struct BatchPart
{
    const SpriteRenderer* renderer;
    const Matrix4x4f* matrix;
    const Sprite* sprite;
    uint32_t indices;
    uint32_t vertices;
};

void DrawBatch(GfxDevice& device, const BatchPart* parts, size_t count, uint32_t indexTotal, uint32_t vertexTotal,
               const VertexChannelBindings& channels)
{
    // Must come before parts[0] is read: RenderMultiple may flush an empty batch, for instance
    // when its first sprite alone exceeds the index limit.
    if (count == 0 || indexTotal == 0)
        return;
    // Only the first renderer's properties are applied, so the whole batch draws with its texture.
    // Entries handed over together therefore need equal properties.
    parts[0].renderer->ApplyCustomProperties(device);
    if (!device.BeginDynamicBatching(channels, kSpriteChannels, vertexTotal, indexTotal, kPrimitiveTriangles))
    {
        // No room in the dynamic buffer: each sprite goes on its own.
        for (size_t i = 0; i < count; ++i)
        {
            // Render sets no world matrix itself, so it has to be set here before each call.
            device.SetWorldMatrixAndType(*parts[i].matrix, 0);
            const_cast<SpriteRenderer*>(parts[i].renderer)->Render(0, channels);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const SpriteRenderDataBatchSource source(parts[i].sprite->GetRenderData());
        device.DynamicBatchSprite(parts[i].matrix, source, SpriteRenderer::ToVertexColor(parts[i].renderer->GetColor()));
    }
    device.SetScaleVector(1.0f);
    device.EndDynamicBatching(0);
}
}  // namespace

SpriteRenderer::SpriteRenderer(MemoryLabel label) : Super(label, kRendererSprite)
{
    SetCastShadows(false);
    SetReceiveShadows(false);
}

SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::InitializeClass()
{
    s_MainTex = FastPropertyName("_MainTex");
    s_MainTexTexelSize = FastPropertyName("_MainTex_TexelSize");
    // Once graphics have started the built-in resources are catalogued.
    GetGlobalCallbacks()[kEngineStartedCallbacks].Register(&LoadDefaultMaterial);
    RegisterSpriteRendererAnimationBinding();
}

void SpriteRenderer::CleanupClass()
{
    UnregisterSpriteRendererAnimationBinding();
    GetGlobalCallbacks()[kEngineStartedCallbacks].Unregister(&LoadDefaultMaterial);
    s_DefaultMaterialID = 0;
}

PPtr<Orvun::Material> SpriteRenderer::GetDefaultMaterial()
{
    return PPtr<Orvun::Material>(s_DefaultMaterialID);
}

template <class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
    transfer.Transfer(m_Color, "m_Color");
}

IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

void SpriteRenderer::Reset()
{
    Super::Reset();
    SetMaterial(GetDefaultMaterial(), 0);
}

void SpriteRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Loading fills the fields directly, without SetSprite, so the same follow-up steps are
    // repeated here.
    SetBoundsDirty();
    SetDirty();
    UpdateSpriteProperties();
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Assigning the same sprite again does nothing, so it does not refresh the texture properties
    // either.
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    SetBoundsDirty();
    SetDirty();
    UpdateSpriteProperties();
}

void SpriteRenderer::UpdateSpriteProperties()
{
    const Sprite* sprite = ResolveSprite(m_Sprite);
    // The block keeps the previous sprite's texture, which has no effect because both drawing
    // paths skip a renderer without a sprite.
    if (!sprite)
        return;
    if (!GetCustomProperties())
        SetCustomProperties(new MaterialPropertyBlock());
    MaterialPropertyBlock& block = *GetCustomProperties();
    const Texture* texture = dynamic_cast<const Texture*>(sprite->GetRenderData().texture.Resolve());
    // A sprite without a texture still writes these zeros and ID 0, replacing what the previous
    // sprite left in the block.
    Vector4f texelSize(0.0f, 0.0f, 0.0f, 0.0f);
    TextureID id = 0;
    if (texture)
    {
        float x = 0.0f, y = 0.0f;
        texture->GetTexelSize(x, y);
        texelSize = Vector4f(x, y, float(texture->DeviceWidth()), float(texture->DeviceHeight()));
        id = texture->GetTextureID();
    }
    block.ReplacePropertyTexture(s_MainTex.index, kTexDim2D, id);
    block.ReplacePropertyVector(s_MainTexTexelSize.index, texelSize);
    // Has to follow both replacements, or the hash would describe the block's old contents.
    ComputeCustomPropertiesHash();
}

void SpriteRenderer::GetSpriteGeometryCounts(uint32_t& indexCount, uint32_t& vertexCount) const
{
    indexCount = vertexCount = 0;
    const Sprite* sprite = ResolveSprite(m_Sprite);
    if (!sprite)
        return;
    indexCount = GetSpriteIndexCount(sprite->GetRenderData());
    // Zero indices force zero vertices, so callers need to test only the index count.
    vertexCount = indexCount ? uint32_t(sprite->GetRenderData().vertices.size()) : 0;
}

ColorRGBABytes SpriteRenderer::ToVertexColor(const ColorRGBA& color)
{
    ColorRGBA active = color;
    // Converted before packing into bytes: in colour space 1 a channel of 0.5 becomes about 0.21,
    // stored as roughly 55 instead of 128. Alpha is passed along with the converted colour.
    if (GetActiveColorSpace() == 1)
        active = GammaToLinearSpace(color);
    return ColorRGBABytes::FromFloats(active.r, active.g, active.b, active.a);
}

void SpriteRenderer::UpdateLocalAABB()
{
    const Sprite* sprite = ResolveSprite(m_Sprite);
    SetLocalAABB(sprite ? sprite->GetBounds() : AABB(Vector3f::zero, Vector3f::zero));
}

void SpriteRenderer::RefreshWorldData()
{
    Transform* transform = GetTransformForRendering();
    if (!transform)
        return;
    // Starts from the stored matrix and type, so a change of bounds alone reuses them without
    // recalculating the transform.
    Matrix4x4f world = GetWorldMatrix();
    int type = GetTransformType();
    if (IsTransformDirty())
    {
        // A sprite is always drawn as if scaled non-uniformly: bit 1 set, bit 0 clear.
        type = (transform->CalculateLocalToWorldMatrix(world) & ~3) | 2;
    }
    // Must precede the world box below, which is built from the local one.
    if (IsBoundsDirty())
        UpdateLocalAABB();
    SetWorldMatrix(world, type, 1.0f);
    AABB worldBounds;
    // The result is aligned to the world axes and encloses the rotated corners: a 1 by 1 sprite
    // turned 45 degrees about z gets a box about 1.41 wide and high.
    TransformAABBByCorners(GetLocalAABB(), world, worldBounds);
    SetWorldAABB(worldBounds);
}

// Expects the world matrix to be set on the device already. The subset index is ignored, as a
// sprite is drawn whole.
void SpriteRenderer::Render(int, const VertexChannelBindings& channels)
{
    const Sprite* sprite = ResolveSprite(m_Sprite);
    uint32_t indexCount = 0, vertexCount = 0;
    GetSpriteGeometryCounts(indexCount, vertexCount);
    GfxDevice* device = CurrentGfxDevice();
    if (!sprite || indexCount == 0 || !device)
        return;
    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Without room in the buffer the sprite is not drawn by this call.
    if (!buffer.GetChunk(kSpriteChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertices, &indices))
        return;
    WriteSpriteGeometry(sprite->GetRenderData(), nullptr, ToVertexColor(m_Color), kSpriteVertexStride,
                        static_cast<uint8_t*>(vertices), static_cast<uint16_t*>(indices), 0);
    // Writing ends here; the chunk is released with its final counts before it is drawn.
    buffer.ReleaseChunk(vertexCount, indexCount);
    ApplyCustomProperties(*device);
    buffer.DrawChunk(channels);
}

void SpriteRenderer::RenderMultiple(const RenderBatcher::Entry* entries, size_t count,
                                    const VertexChannelBindings& channels)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device || count == 0)
        return;
    std::vector<BatchPart> batch;
    uint32_t indexTotal = 0;
    uint32_t vertexTotal = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // The cast is unchecked, so each entry has to hold a SpriteRenderer.
        const SpriteRenderer& renderer = *static_cast<const SpriteRenderer*>(entries[i].renderer);
        const Sprite* sprite = ResolveSprite(renderer.m_Sprite);
        if (!sprite)
            continue;
        uint32_t indices = 0, vertices = 0;
        renderer.GetSpriteGeometryCounts(indices, vertices);
        // Flushes before adding, so a sprite is never split. With a limit of 100, sprites of 60,
        // 30 and 30 indices would draw as batches of 90 and 30. One sprite above the limit still
        // goes through, in a batch of its own.
        if (indexTotal + indices > kMaxBatchIndices)
        {
            DrawBatch(*device, batch.data(), batch.size(), indexTotal, vertexTotal, channels);
            batch.clear();
            indexTotal = vertexTotal = 0;
        }
        batch.push_back(BatchPart{&renderer, &entries[i].matrix, sprite, indices, vertices});
        indexTotal += indices;
        vertexTotal += vertices;
    }
    // Draws the last run, which the loop leaves pending; if no entry had a sprite, DrawBatch
    // returns at once.
    DrawBatch(*device, batch.data(), batch.size(), indexTotal, vertexTotal, channels);
}
