#include "Runtime/Loading/PreloadData.h"

#include "Runtime/Objects/ObjectSerialize.h"

template <class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Assets);
}

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

void PreloadData::RegisterClass()
{
    if (!ClassRegistry::FindClass(NamedObject::kClassID))
        NamedObject::RegisterClass();
    ClassRegistry::RegisterClass(kClassID, NamedObject::kClassID, "PreloadData", sizeof(PreloadData),
                                 &ProduceObject<PreloadData>, false);
}
