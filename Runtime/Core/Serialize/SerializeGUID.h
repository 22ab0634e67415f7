#pragma once
// The stored form of a 128-bit identifier: type "GUID", its four words "data[0]" to "data[3]".

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Core/Utilities/GUID.h"

template <>
struct SerializeTraits<GUID>
{
    static const char* GetTypeString() { return "GUID"; }
    template <class TransferFunction>
    static void Transfer(GUID& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = false;
    static constexpr size_t kMinimumStoredSize = 16;
};
