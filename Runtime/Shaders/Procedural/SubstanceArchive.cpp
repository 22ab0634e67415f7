/*
 * Stores a kit package and owns copies of linked data made from it, one for each prototype name.
 * PackSubstances saves a copy through SaveLinkedData, and later runs fetch it with GetLinkedData
 * instead of linking again. The class hooks also create and destroy the procedural-material
 * system.
 */
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

void SubstanceArchive::InitializeClassAfterGraphics()
{
    CreateSubstanceSystem();
}

void SubstanceArchive::CleanupClass()
{
    DestroySubstanceSystem();
}

SubstanceArchive::SubstanceArchive(MemoryLabel label) : Super(label)
{
}

SubstanceArchive::~SubstanceArchive()
{
    // The system is told first, while the linked data still exists; only then are the blocks
    // freed.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->OnArchiveDestroyed(this);
    for (auto& entry : m_LinkedData)
        FreeWithLabel(entry.second, kMemSubstance);
}

const uint8_t* SubstanceArchive::GetLinkedData(const std::string& prototypeName) const
{
    auto found = m_LinkedData.find(prototypeName);
    return found == m_LinkedData.end() ? nullptr : found->second;
}

bool SubstanceArchive::SaveLinkedData(const std::string& prototypeName, const uint8_t* data, size_t size)
{
    // Replacing an entry would leak the old block and break linked packages that still point to
    // it.
    if (HasLinkedData(prototypeName))
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    uint8_t* copy = static_cast<uint8_t*>(
        AllocateWithOptions(size, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (!copy)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    memcpy(copy, data, size);
    // The archive owns this copy until its destructor, so pointers from GetLinkedData must not be
    // freed by callers.
    m_LinkedData[prototypeName] = copy;
    return true;
}

template <class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)
