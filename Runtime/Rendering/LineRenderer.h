#pragma once
// A polyline drawn as a camera-facing strip, its widths and colours running from the first
// position to the last. Scripts set the positions, in world space or in the game object's space.
// A line of fewer than two positions stays out of the renderer scene. Main thread only.

#include <vector>

#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/StripBuilder.h"

class LineRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr int kClassID = ClassID::LineRenderer;

    explicit LineRenderer(MemoryLabel label);
    ~LineRenderer() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(LineRenderer)
    static void InitializeClass();

    void RefreshWorldData() override;
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    // A negative count is an error and taken as 0.
    void SetVertexCount(int count);
    // An index outside the positions is an error and stores nothing.
    void SetPosition(int index, const Vector3f& position);
    void SetUseWorldSpace(bool use);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetWidth(float start, float end);
    void SetColors(ColorRGBABytes start, ColorRGBABytes end);
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    const LineParameters& GetParameters() const { return m_Parameters; }

private:
    bool m_UseWorldSpace = false;
    LineParameters m_Parameters;
    std::vector<Vector3f> m_Positions;
};
