#pragma once
// Per-channel luminance weights of 8-bit values, formed in single precision and truncated, so that
// every path that turns colour into intensity gives the same bytes (white gives 76 + 149 + 29 = 254).

#include <cstdint>

struct LuminanceWeightTable
{
    // entry[v]: v * 0.114 (blue), v * 0.587 (green), v * 0.299 (red), 0.
    uint8_t entry[256][4];
};

constexpr LuminanceWeightTable MakeLuminanceWeightTable()
{
    LuminanceWeightTable table{};
    for (int v = 0; v < 256; ++v)
    {
        table.entry[v][0] = static_cast<uint8_t>(static_cast<float>(v) * 0.114f);
        table.entry[v][1] = static_cast<uint8_t>(static_cast<float>(v) * 0.587f);
        table.entry[v][2] = static_cast<uint8_t>(static_cast<float>(v) * 0.299f);
        table.entry[v][3] = 0;
    }
    return table;
}

// Constant data, so no thread can see it half filled.
inline constexpr LuminanceWeightTable kLuminanceWeightTable = MakeLuminanceWeightTable();

inline uint32_t LuminanceOf(uint32_t red, uint32_t green, uint32_t blue)
{
    return kLuminanceWeightTable.entry[red][2] + kLuminanceWeightTable.entry[green][1] +
           kLuminanceWeightTable.entry[blue][0];
}
