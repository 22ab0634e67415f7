#pragma once
// A fading ribbon behind a moving game object: each frame records the object's world position
// once it has moved far enough, drops positions older than the lifetime, and draws what is left,
// newest first, as a camera-facing strip with its head on the object. It can destroy its game
// object once its trail has died out. Its per-frame work runs in its scene registration, which
// queues itself again every time. Main thread only.

#include <list>

#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/StripBuilder.h"

// The five colours from the head to the tail, stored as a gradient of five words.
struct TrailColors
{
    ColorRGBABytes colors[5];

    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
        for (int i = 0; i < 5; ++i)
            transfer.Transfer(colors[i], kNames[i]);
    }
};

class TrailRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr int kClassID = ClassID::TrailRenderer;
    static constexpr int kColorCount = 5;

    explicit TrailRenderer(MemoryLabel label);
    ~TrailRenderer() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(TrailRenderer)
    static void InitializeClass();

    void RefreshWorldData() override;
    void UpdateSceneRegistration() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    void OnTransformChanged();

    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetStartWidth() const { return m_StartWidth; }
    void SetStartWidth(float width) { m_StartWidth = width; }
    float GetEndWidth() const { return m_EndWidth; }
    void SetEndWidth(float width) { m_EndWidth = width; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    ColorRGBABytes GetColor(int index) const { return m_Colors.colors[index]; }
    void SetColor(int index, ColorRGBABytes color) { m_Colors.colors[index] = color; }

    // Newest first.
    const std::list<Vector3f>& GetRecordedPositions() const { return m_Positions; }
    bool GetHadTrail() const { return m_HadTrail; }
    const StripBounds& GetStoredBounds() const { return m_Bounds; }

private:
    bool m_Moved = false;
    bool m_HadTrail = false;
    std::list<Vector3f> m_Positions;
    std::list<float> m_Times;
    StripBounds m_Bounds{Vector3f::zero, Vector3f::zero};
    TrailColors m_Colors;
    LineParameters m_Parameters;
    float m_StartWidth = 1.0f;
    float m_EndWidth = 1.0f;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
};
