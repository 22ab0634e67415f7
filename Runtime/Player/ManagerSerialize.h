/*
 * Supplies a macro that writes a manager's four serialization members, all of which hand their
 * transfer object to the same Transfer routine. Reading, writing, reference remapping and the type
 * tree therefore visit the same fields in the same order.
 */
#pragma once
// The four stored-form slots of a settings manager, each running the class's one Transfer
// routine. The type-tree slot opens the root node "Base" itself, named after the class.

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

// Use it once per class, in a source file where the body of Transfer is visible: the members are
// defined non-inline, so a second use in the program would define them twice. BuildTypeTree is the
// only one that does more than forward, and its BeginNode and EndNode must stay paired around
// Transfer.
#define IMPLEMENT_MANAGER_SERIALIZE(Class)                                   \
    void Class::SerializeWrite(BinaryWriteTransfer& transfer)                \
    {                                                                        \
        Transfer(transfer);                                                  \
    }                                                                        \
    void Class::SerializeRead(BinaryReadTransfer& transfer)                  \
    {                                                                        \
        Transfer(transfer);                                                  \
    }                                                                        \
    void Class::RemapReferences(PPtrRemapTransfer& transfer)                 \
    {                                                                        \
        Transfer(transfer);                                                  \
    }                                                                        \
    void Class::BuildTypeTree(TypeTreeTransfer& transfer)                    \
    {                                                                        \
        transfer.BeginNode("Base", GetTypeString(), this, kNoMetaFlags);     \
        Transfer(transfer);                                                  \
        transfer.EndNode();                                                  \
    }
