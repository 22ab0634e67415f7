#pragma once
// Draws the interactive cloth on its game object from the cloth's drawn buffers: fresh simulation
// results are copied into one interleaved dynamic vertex buffer object and the cloth's triangles
// are drawn from it. The cloth is simulated in world space, so the world matrix is the identity
// and the bounds are the box around the drawn vertices. It can pause the cloth while no camera
// sees it.

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Rendering/Renderer.h"

class InteractiveCloth;
class VBO;

class ClothRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr int kClassID = ClassID::ClothRenderer;

    explicit ClothRenderer(MemoryLabel label);
    ~ClothRenderer() override;
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(ClothRenderer)

    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    void RefreshWorldData() override;
    void NotifyBecameVisible() override;
    void NotifyBecameInvisible() override;

    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    void SetPauseWhenNotVisible(bool pause) { m_PauseWhenNotVisible = pause; }
    uint32_t GetWrittenChannels() const { return m_WrittenChannels; }
    uint32_t GetMissingChannels() const { return m_MissingChannels; }
    const AABB& GetClothBounds() const { return m_ClothBounds; }
    VBO* GetVertexBuffer() const { return m_VertexBuffer; }

    void SyncCloth();
    void UpdateBounds();
    void UpdateVertexBuffer(uint32_t requestedChannels);

private:
    InteractiveCloth* FindCloth() const;

    bool m_PauseWhenNotVisible = true;
    VBO* m_VertexBuffer = nullptr;
    uint32_t m_WrittenChannels = 0;
    uint32_t m_MissingChannels = 0;
    AABB m_ClothBounds;
    bool m_PausedByVisibility = false;
    bool m_ClothBoundsDirty = true;
};
