#pragma once
// A 32-bit layer mask as it is stored ("BitField" with "m_Bits").

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Core/Serialize/SerializeTypes.h"

struct BitField
{
    UInt32 m_Bits = ~0u;

    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(m_Bits);
    }
};
