#pragma once
// Soft glowing discs around points: the Halo component and lights that draw a halo each keep one
// entry in the scene's HaloManager, which draws them all in one batch after the transparent
// geometry's start (queue 3000). Main thread only.

#include <vector>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/LevelGameManager.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace Orvun
{
class Material;
}

struct HaloEntry
{
    Vector3f position = Vector3f::zero;
    ColorRGBABytes color{0, 0, 0, 255};
    float size = 1.0f;
    int handle = 0;
    UInt32 layers = 1;
};

class HaloManager : public LevelGameManager, public Renderable
{
public:
    typedef LevelGameManager Super;
    static constexpr int kClassID = ClassID::HaloManager;
    // More are dropped for the frame.
    static constexpr int kMaxDrawnHalos = 3120;

    explicit HaloManager(MemoryLabel label) : Super(label) {}
    ~HaloManager() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;

    // Handles count up from the last entry's; 0 is never given.
    int AddHalo();
    // A handle without entry changes nothing.
    void UpdateHalo(int handle, const Vector3f& position, ColorRGBABytes color, float size, UInt32 layers);
    void DeleteHalo(int handle);
    const std::vector<HaloEntry>& GetEntries() const { return m_Entries; }

    void RenderRenderable(const CullResults& cullResults) override;

private:
    std::vector<HaloEntry> m_Entries;
    bool m_Listed = false;
};

// The current scene's manager, null when none is loaded.
HaloManager* GetHaloManager();
// "Hidden/Internal-Halo" as a hidden material, made on first call; null (with the message logged
// once) when the built-in shader is missing.
Orvun::Material* GetHaloMaterial();

class Halo : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::Halo;

    explicit Halo(MemoryLabel label) : Super(label) {}
    ~Halo() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void OnLoaded(int mode) override;
    uint32_t GetSupportedMessageMask() const override { return kSupportsTransformChanged; }
    DECLARE_OBJECT_SERIALIZE(Halo)

    static void InitializeClass();

    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    void OnTransformChanged();

    ColorRGBABytes GetColor() const { return m_Color; }
    void SetColor(ColorRGBABytes color);
    float GetSize() const { return m_Size; }
    void SetSize(float size);
    int GetHandle() const { return m_Handle; }

private:
    void Refresh();

    ColorRGBABytes m_Color{128, 128, 128, 255};
    float m_Size = 5.0f;
    int m_Handle = 0;
};
