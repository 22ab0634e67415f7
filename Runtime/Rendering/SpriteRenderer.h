#pragma once
// Draws one sprite tinted by a colour, in its game object's space. The sprite's texture reaches
// the material through the renderer's own property block; runs of consecutive sprites are merged
// into dynamic batches of at most 2048 indices. New renderers take the built-in sprite material.
// Main thread only.

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/RenderBatcher.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Rendering/Renderer.h"

class SpriteRenderer : public Renderer, public BatchableRenderer
{
public:
    typedef Renderer Super;
    static constexpr int kClassID = ClassID::SpriteRenderer;
    static constexpr uint32_t kMaxBatchIndices = 2048;

    explicit SpriteRenderer(MemoryLabel label);
    ~SpriteRenderer() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(SpriteRenderer)
    static void InitializeClass();
    static void CleanupClass();

    void RefreshWorldData() override;
    void UpdateLocalAABB() override;
    BatchRendererKind GetBatchRendererKind() const override { return kBatchRendererSprite; }
    BatchableRenderer* AsBatchable() override { return this; }
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    // The batch renderer's drawer for sprite renderers.
    static void RenderMultiple(const RenderBatcher::Entry* entries, size_t count, const VertexChannelBindings& channels);

    void SetSprite(PPtr<Sprite> sprite);
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    void SetColor(const ColorRGBA& color) { m_Color = color; }
    const ColorRGBA& GetColor() const { return m_Color; }
    // Index and vertex counts of the sprite's mesh; both 0 without a sprite or its indices.
    void GetSpriteGeometryCounts(uint32_t& indexCount, uint32_t& vertexCount) const;
    // The colour in the active colour space, as vertex bytes.
    static ColorRGBABytes ToVertexColor(const ColorRGBA& color);

    // The built-in material new renderers take; null until graphics start has loaded it.
    static PPtr<Orvun::Material> GetDefaultMaterial();

private:
    void UpdateSpriteProperties();

    PPtr<Sprite> m_Sprite;
    ColorRGBA m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
};
