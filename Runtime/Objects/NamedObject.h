#pragma once
// The base of every asset that carries its own name, stored as "m_Name".

#include <string>

#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/SharedName.h"

class NamedObject : public EditorExtension
{
public:
    typedef EditorExtension Super;
    static constexpr int kClassID = 130;

    explicit NamedObject(MemoryLabel label) : EditorExtension(label) {}

    int GetClassID() const override { return kClassID; }
    // Never null.
    const char* GetName() const override;
    // The same text keeps the current name, so an interned name stays interned.
    void SetName(const char* name) override;

    static void RegisterClass();

    DECLARE_OBJECT_SERIALIZE(NamedObject)

private:
    SharedName m_Name;
};

template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::string name(GetName());
    transfer.Transfer(name, "m_Name", kMetaFlagHidden);
    // A read name replaces the old one without the equality test.
    if (transfer.IsReading())
        m_Name.SetText(name.c_str(), GetMemoryLabel());
}
