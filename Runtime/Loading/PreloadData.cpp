/*
 * Transfers the base object's data first and the asset list after it.
 */
#include "Runtime/Loading/PreloadData.h"

#include "Runtime/Objects/ObjectSerialize.h"

template <class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Assets);
}

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
