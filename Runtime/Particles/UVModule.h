#pragma once
// Texture-sheet animation: a position in [0, 1) over the sheet's tiles per particle, over the whole
// sheet or along one row (fixed or random per particle), which the renderer maps to a tile.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class UVModule : public ParticleSystemModule
{
public:
    static constexpr uint32_t kRandomOffset = 0x13740583u;
    static constexpr uint32_t kRowRandomOffset = 0xaf502044u;

    enum AnimationType
    {
        kWholeSheet = 0,
        kSingleRow = 1,
    };

    UVModule();
    static const char* GetTypeString() { return "UVModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }

    void Apply(const ParticleBuffer& buffer, float* sheetPositions, size_t first, size_t end) const;
    void GetNumTiles(int& x, int& y) const
    {
        x = tilesX;
        y = tilesY;
    }
    // At least one tile each way, a known animation type, a row on the sheet, whole cycles (at
    // least 1) and a frame curve within [0, 1].
    void CheckConsistency();

    MinMaxCurve frameOverTime;
    int tilesX;
    int tilesY;
    int animationType;
    int rowIndex;
    float cycles;
    bool randomRow;
};
