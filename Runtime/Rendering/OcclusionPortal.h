#pragma once
// A doorway of the baked occlusion data that scripts open and close. While the portal is part of
// the loaded data (it has a portal index, given when the renderer scene maps that data) its state
// goes to the renderer scene: at load, whenever it is set, and as open when its game object is
// deactivated, because a portal on an inactive game object lets visibility through.

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"

class OcclusionPortal : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::OcclusionPortal;

    explicit OcclusionPortal(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void OnLoaded(int mode) override;
    void OnDeactivating(int mode) override;
    DECLARE_OBJECT_SERIALIZE(OcclusionPortal)


    bool GetOpen() const { return m_Open; }
    void SetOpen(bool open);
    // The stored state on an active game object; open otherwise.
    bool IsEffectivelyOpen() const;

    // -1 while the portal is not part of the loaded occlusion data.
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }

private:
    void PushState(bool open) const;

    bool m_Open = true;
    Vector3f m_Center = Vector3f::zero;
    Vector3f m_Size = Vector3f::one;
    // Not stored: the renderer scene gives it each time it maps the scene's occlusion data.
    int m_PortalIndex = -1;
};
