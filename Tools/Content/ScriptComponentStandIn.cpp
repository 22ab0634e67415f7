/*
 * Passes the base class's fields, the script reference and the name through one Transfer template,
 * which writing, reading, reference remapping and the type tree all call, so that the four agree
 * on fields and order.
 */
#include "Tools/Content/ScriptComponentStandIn.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ObjectSerialize.h"

template <class TransferFunction>
void ScriptComponentStandIn::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Script);
    transfer.Transfer(m_Name, "m_Name", kMetaFlagHidden);
    // The name's length varies, so the stream is aligned again after it.
    transfer.Align();
}

void ScriptComponentStandIn::SerializeWrite(BinaryWriteTransfer& transfer)
{
    Transfer(transfer);
}

void ScriptComponentStandIn::SerializeRead(BinaryReadTransfer& transfer)
{
    Transfer(transfer);
}

void ScriptComponentStandIn::RemapReferences(PPtrRemapTransfer& transfer)
{
    Transfer(transfer);
}

void ScriptComponentStandIn::BuildTypeTree(TypeTreeTransfer& transfer)
{
    // The root node carries the script component's type name, not this class's.
    transfer.BeginNode("Base", "MonoBehaviour", this, kNoMetaFlags);
    Transfer(transfer);
    transfer.EndNode();
}

void ScriptComponentStandIn::RegisterClass()
{
    RegisterObjectClass<ScriptComponentStandIn, Behaviour>();
}
