/*
 * Resets an area to a unit box at the origin that counts as a view volume, and serializes those
 * three values through one transfer function.
 */
#include "Runtime/Rendering/OcclusionArea.h"

#include "Runtime/Objects/ObjectSerialize.h"

void OcclusionArea::ResetDefaults()
{
    Super::ResetDefaults();
    m_Size = Vector3f::one;
    m_Center = Vector3f::zero;
    m_IsViewVolume = true;
}

template <class TransferFunction>
void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_Size);
    TRANSFER(m_Center);
    TRANSFER(m_IsViewVolume);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)
