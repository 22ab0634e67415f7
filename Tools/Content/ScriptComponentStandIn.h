#pragma once
// The stored part every script component shares (the Behaviour part, the script asset and the
// name). The content tool runs no scripts, so a script component it writes has no script
// instance and stores exactly this part; the tool writes script components through this class,
// under the script component's class ID, so that their stored form is the one the script
// component reads.

#include <string>

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class ScriptComponentStandIn : public Behaviour
{
public:
    typedef Behaviour Super;
    // Its own registration, under a class ID the engine leaves free.
    static constexpr int kClassID = ClassID::ScriptComponentStandIn;

    explicit ScriptComponentStandIn(MemoryLabel label) : Behaviour(label) {}

    int GetClassID() const override { return ClassID::MonoBehaviour; }
    void SerializeWrite(BinaryWriteTransfer& transfer) override;
    void SerializeRead(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // A class callback: recorded before the registry's passes run (ToolEngine does).
    static void RegisterClass();

private:
    PPtr<MonoScript> m_Script;
    std::string m_Name;
};
