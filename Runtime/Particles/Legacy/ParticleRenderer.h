#pragma once
// Draws the particles of the legacy emitter on its game object as camera-facing, stretched or
// world-aligned quads with optional texture-sheet animation: the quads are written in the camera's
// view space into one chunk of the device's dynamic vertex buffer and drawn with an identity view
// matrix. Its bounds come from the emitter's box. Main thread only.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Rendering/Renderer.h"

class ParticleEmitter;

// The texture sheet: columns, rows and passes over a particle's life.
struct UVAnimation
{
    int xTile = 1;
    int yTile = 1;
    float cycles = 1.0f;

    static const char* GetTypeString() { return "UVAnimation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum LegacyParticleRenderMode
{
    kLegacyBillboard = 0,
    kLegacyStretched = 1,
    kLegacySortedBillboard = 2,
    kLegacyStretchedBackward = 3,
    kLegacyHorizontalBillboard = 4,
    kLegacyVerticalBillboard = 5,
};

class ParticleRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr int kClassID = ClassID::ParticleRenderer;
    // Tiles beyond this are refused with a warning: a larger grid is no sheet anyone draws.
    static constexpr int kMaxUVTiles = 65536;

    explicit ParticleRenderer(MemoryLabel label);
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(ParticleRenderer)

    void RefreshWorldData() override;
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    void BuildUVTiles();
    void SetUVTiles(const Rectf* tiles, size_t count);
    const dynamic_array<Rectf>& GetUVTiles() const { return m_UVTiles; }
    int GetUVTileCount() const { return int(m_UVTiles.size()); }
    void SetUVAnimationXTile(int tiles);
    void SetUVAnimationYTile(int tiles);
    void SetUVAnimationCycles(float cycles);
    int GetUVAnimationXTile() const { return m_UVAnimation.xTile; }
    int GetUVAnimationYTile() const { return m_UVAnimation.yTile; }
    float GetUVAnimationCycles() const { return m_UVAnimation.cycles; }

    int renderMode = kLegacyBillboard;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float maxParticleSize = 0.25f;
    float cameraVelocityScale = 0.0f;

private:
    ParticleEmitter* Emitter() const;

    UVAnimation m_UVAnimation;
    dynamic_array<Rectf> m_UVTiles{kMemParticles};
};
