#pragma once
// The 32-bit colour as records store it: type version 2, its word hidden.

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Serialize/TransferFlags.h"

struct StoredColor32 : ColorRGBABytes
{
    StoredColor32() = default;
    StoredColor32(const ColorRGBABytes& color) : ColorRGBABytes(color) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(*reinterpret_cast<uint32_t*>(this), "rgba", kMetaFlagHidden);
    }
};
static_assert(sizeof(StoredColor32) == 4, "stored as one 32-bit word");
