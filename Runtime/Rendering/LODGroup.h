#pragma once
// A component that groups renderers into up to eight levels of detail. While registered it has a
// record in the LOD group manager (index 0 while disabled) and its renderers' scene nodes carry
// its index and their level bits, so that culling draws only the levels the camera's mask holds.

#include <string>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utilities/SlotTable.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Rendering/LODGroupManager.h"
#include "Runtime/Rendering/RendererReference.h"

struct LODRenderer
{
    RendererReference renderer;

    static const char* GetTypeString() { return "LODRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(renderer);
    }
};

struct LOD
{
    float screenRelativeHeight = 0.0f;
    std::vector<LODRenderer> renderers;

    LOD() = default;
    explicit LOD(float height) : screenRelativeHeight(height) {}
    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(screenRelativeHeight);
        TRANSFER(renderers);
    }
};

// What the group asks of the scene renderers, which are built with the renderer classes: each
// entry is filled when that module is created, and the group binds no renderer without them.
#define ORVUN_LOD_RENDERER_CALLBACKS_SLOTS(SLOT)                                                              \
    SLOT(Rendering, LODGroup* (*)(Object* renderer), getLODGroup)                                             \
    SLOT(Rendering, void (*)(Object* renderer, LODGroup* group), setLODGroup)                                 \
    /* -1 when the renderer has no scene node. */                                                             \
    SLOT(Rendering, int (*)(Object* renderer), sceneHandle)                                                   \
    /* The local bounds of the renderer's game object and the renderer's local-to-world matrix for */         \
    /* rendering; false without a game object or bounds. */                                                   \
    SLOT(Rendering, bool (*)(Object* renderer, AABB& localBounds, Matrix4x4f& localToWorld), renderingBounds)

struct LODRendererCallbacks
{
    ORVUN_LOD_RENDERER_CALLBACKS_SLOTS(ORVUN_DECLARE_SLOT)
};
LODRendererCallbacks& GetLODRendererCallbacks();

class LODGroup : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::LODGroup;

    explicit LODGroup(MemoryLabel label) : Orvun::Component(label) {}
    ~LODGroup() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;
    void OnDeactivating(int mode) override;
    uint32_t GetSupportedMessageMask() const override { return kSupportsTransformChanged; }
    DECLARE_OBJECT_SERIALIZE(LODGroup)

    // The manager lives from the class's start-up to its clean-up.
    static void InitializeClass();
    static void CleanupClass();

    void RegisterWithManager();
    void UnregisterFromManager();
    void Reregister();
    // Bit 8 of the mask (scale changed) recomputes the record; anything else moves it.
    void OnTransformChanged(int changeMask);

    void SetLODs(const std::vector<LOD>& lods);
    const std::vector<LOD>& GetLODs() const { return m_LODs; }
    const LOD& GetLOD(int index) const { return m_LODs[index]; }
    int GetLODCount() const { return int(m_LODs.size()); }
    void SetSize(float size);
    float GetSize() const { return m_Size; }
    void SetLocalReferencePoint(const Vector3f& point);
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetScreenRelativeTransitionHeight(float height);
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }

    // The reference point and size from the bounds of every level's renderers in the group's space.
    void RecalculateBounds();
    // Draws only that level; a negative index ends the forcing. Warns and changes nothing for an
    // index past the levels or a group without a record.
    void ForceLOD(int index);

    int GetLODGroupIndex() const { return m_LODGroupIndex; }
    // Bit i set when level i lists the renderer.
    uint32_t GetLODMaskOf(int rendererInstanceID) const;
    void RemoveCachedRenderer(Object* renderer);
    const std::vector<Object*>& GetCachedRenderers() const { return m_CachedRenderers; }
    // The manager moved the group's record to a new index.
    void SetLODGroupIndex(int index);

private:
    void ComputeWorldParameters(Vector3f& worldPoint, float& worldSize) const;
    LODGroupDescription Describe() const;
    void BindRenderers();
    void UnbindRenderers();

    Vector3f m_LocalReferencePoint;
    float m_Size = 1.0f;
    float m_ScreenRelativeTransitionHeight = 0.0f;
    std::vector<LOD> m_LODs;
    bool m_Enabled = true;
    // Not stored: -1 unregistered, 0 registered while disabled.
    int m_LODGroupIndex = -1;
    std::vector<Object*> m_CachedRenderers;
};

// The manager's quality settings: the LOD bias and the maximum LOD level.
void SetLODParameters(float bias, int maximumLevel);
