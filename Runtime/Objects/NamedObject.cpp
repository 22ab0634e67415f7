/*
 * Stores an asset's name as shared text and transfers it after the base class's data.
 */
#include "Runtime/Objects/NamedObject.h"

#include <cstring>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"

NamedObject::NamedObject(MemoryLabel label) : Super(label)
{
}

const char* NamedObject::GetName() const
{
    // Unset text is returned as an empty string, which lets SetName compare without a null test;
    // its own argument must not be null.
    const char* name = m_Name.GetText();
    return name ? name : "";
}

void NamedObject::SetName(const char* name)
{
    if (strcmp(GetName(), name) == 0)
        return;
    m_Name.SetText(name, GetMemoryLabel());
}

template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferSharedName(transfer, m_Name, "m_Name", kMetaFlagHidden, GetMemoryLabel());
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
