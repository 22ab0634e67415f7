#pragma once
// Lens flares: screen-facing quads from one texture strung along the line from a source's screen
// position through the screen centre. A Flare asset lists the quads; LensFlare components and
// lights with a flare are the sources; cameras with a FlareLayer draw them, each keeping its own
// brightness per source that fades in while the source is on screen and unobstructed. Main thread.

#include <map>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Rendering/BuiltinMaterial.h"
#include "Runtime/Rendering/Camera.h"

class Texture;
class VertexChannelBindings;
namespace Orvun
{
class Material;
}

struct FlareElement
{
    UInt32 m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.0f;
    ColorRGBA m_Color = ColorRGBA(0, 0, 0, 0);
    bool m_UseLightColor = false;
    bool m_Rotate = false;
    bool m_Zoom = false;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The texture rectangle of an image of a layout, inset by the half texel (hx, hy).
struct FlareImageRect
{
    float umin, umax, vmin, vmax;
};
FlareImageRect FlareImageRectangle(int layout, UInt32 image, float hx, float hy);

class Flare : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::Flare;

    explicit Flare(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(Flare)

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool fog) { m_UseFog = fog; }

    // Half the texture's texel size, worked out at the first draw after loading.
    void ResolveHalfTexel(float& hx, float& hy);

private:
    PPtr<Texture> m_FlareTexture;
    int m_TextureLayout = 0;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog = false;
    float m_HalfTexelX = 0.0f;
    float m_HalfTexelY = 0.0f;
};

// One source; 52 bytes, as the entry arrays hold it.
struct FlareEntry
{
    ColorRGBA color = ColorRGBA(0, 0, 0, 0);
    // The world position, or the forward axis of a directional source.
    Vector3f position = Vector3f::zero;
    int flare = 0;
    UInt32 layers = ~0u;
    UInt32 ignoreLayers = ~0u;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    bool directional = false;
    bool used = true;
};
static_assert(sizeof(FlareEntry) == 52, "a flare entry is 52 bytes");

class FlareManager
{
public:
    static FlareManager& Get();

    // An entry index; free entries are given out again first.
    int AddFlare();
    // A handle without a used entry changes nothing.
    void UpdateFlare(int handle, int flare, const Vector3f& position, bool directional, float brightness,
                     const ColorRGBA& color, float fadeSpeed, UInt32 layers, UInt32 ignoreLayers);
    void DeleteFlare(int handle);
    void AddCamera(const Camera& camera);
    // By instance ID: a camera being destroyed drops its array at once.
    void RemoveCamera(int cameraInstanceID);
    // For the current camera, after its scene.
    void RenderFlares();

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }
    // Null for a camera without a FlareLayer.
    const std::vector<float>* GetBrightness(const Camera& camera) const;
    // Fades the camera's brightness towards what it can see this frame.
    void UpdateVisibility(const Camera& camera);

private:
    FlareManager();
    void DrawFlare(Flare& flare, const Vector3f& p, float brightness, const FlareEntry& entry,
                   const VertexChannelBindings& channels);

    std::vector<FlareEntry> m_Entries;
    // By camera instance ID, so that a destroyed camera's array is never reached through it.
    std::map<int, std::vector<float>> m_Brightness;
    BuiltinMaterial m_Material{"Internal-Flare.shader"};
};

class LensFlare : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::LensFlare;

    explicit LensFlare(MemoryLabel label) : Super(label) {}
    ~LensFlare() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void OnLoaded(int mode) override;
    uint32_t GetSupportedMessageMask() const override { return kSupportsTransformChanged; }
    DECLARE_OBJECT_SERIALIZE(LensFlare)

    static void InitializeClass();

    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    // Sends the settings to the manager while registered.
    void UpdateFlare();

    Flare* GetFlare() const { return m_Flare; }
    void SetFlare(Flare* flare);
    float GetBrightness() const { return m_Brightness; }
    void SetBrightness(float brightness);
    float GetFadeSpeed() const { return m_FadeSpeed; }
    void SetFadeSpeed(float speed);
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color);
    UInt32 GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(UInt32 layers);
    bool GetDirectional() const { return m_Directional; }
    void SetDirectional(bool directional);
    int GetHandle() const { return m_Handle; }

private:
    PPtr<Flare> m_Flare;
    ColorRGBA m_Color = ColorRGBA(1, 1, 1, 0);
    float m_Brightness = 1.0f;
    float m_FadeSpeed = 3.0f;
    BitField m_IgnoreLayers;
    bool m_Directional = false;
    int m_Handle = -1;
};

// Marks its camera's game object as one that draws flares.
class FlareLayer : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::FlareLayer;

    explicit FlareLayer(MemoryLabel label) : Super(label) {}
    ~FlareLayer() override;

    int GetClassID() const override { return kClassID; }

    void RegisterWithManager() override;
    void UnregisterFromManager() override;

private:
    int m_Camera = 0;
};
