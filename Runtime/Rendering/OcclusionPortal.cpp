/*
 * Keeps a portal's stored open flag and tells the renderer scene the effective one, which also
 * depends on the game object being active. Loading, setting and deactivating share one push, which
 * does nothing without a portal index or a scene.
 */
#include "Runtime/Rendering/OcclusionPortal.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/RendererScene.h"

void OcclusionPortal::ResetDefaults()
{
    Super::ResetDefaults();
    m_Open = true;
    m_Center = Vector3f::zero;
    m_Size = Vector3f::one;
}

template <class TransferFunction>
void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Open);
    transfer.Align();
    TRANSFER(m_Center);
    TRANSFER(m_Size);
}

IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)

void OcclusionPortal::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    PushState(IsEffectivelyOpen());
}

void OcclusionPortal::OnDeactivating(int)
{
    // Passes true outright: IsEffectivelyOpen could still answer with m_Open if the game object
    // counts as active at this moment.
    PushState(true);
}

void OcclusionPortal::SetOpen(bool open)
{
    m_Open = open;
    PushState(IsEffectivelyOpen());
}

bool OcclusionPortal::IsEffectivelyOpen() const
{
    const Orvun::GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->IsActive() ? m_Open : true;
}

void OcclusionPortal::PushState(bool open) const
{
    if (m_PortalIndex == -1)
        return;
    if (RendererScene* scene = GetRendererScenePointer())
        scene->SetPortalState(m_PortalIndex, open);
}
