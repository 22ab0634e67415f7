#pragma once
// The four visitor entry points of a stored class, each walking the object as the root node
// "Base" through the class's one transfer routine. Used in the class's source file, after the
// transfer routine is visible.

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

#define IMPLEMENT_OBJECT_SERIALIZE(TypeName)                                                    \
    void TypeName::SerializeWrite(BinaryWriteTransfer& transfer) { transfer.Transfer(*this, "Base"); } \
    void TypeName::SerializeRead(BinaryReadTransfer& transfer) { transfer.Transfer(*this, "Base"); }   \
    void TypeName::RemapReferences(PPtrRemapTransfer& transfer) { transfer.Transfer(*this, "Base"); }  \
    void TypeName::BuildTypeTree(TypeTreeTransfer& transfer) { transfer.Transfer(*this, "Base"); }
