/*
 * Turns a frame curve over each particle's life into a position on the tile sheet, written to the
 * caller's array for the range asked, and clamps the settings behind it. Apply divides by the tile
 * counts, so CheckConsistency, which raises both to at least 1, belongs before it whenever values
 * were loaded or edited.
 */
#include "Runtime/Particles/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/ParticleModuleParameters.h"

UVModule::UVModule()
    : ParticleSystemModule(false), tilesX(1), tilesY(1), animationType(kWholeSheet), rowIndex(0), cycles(1.0f),
      randomRow(true)
{
}

void UVModule::Apply(const ParticleBuffer& buffer, float* sheetPositions, size_t first, size_t end) const
{
    if (animationType != kWholeSheet && animationType != kSingleRow)
        return;
    // This comes to 1 / tilesY: a 4 x 2 sheet gives 4 x 0.125 = 0.5, and row 1 starts at 0.5 x
    // floor(2 x 0.5) = 0.5.
    const float rowHeight = float(tilesX) * (1.0f / (float(tilesX) * float(tilesY)));
    const float fixedRow = rowHeight * std::floor(float(tilesY) * (rowHeight * float(rowIndex)));
    ForEachCurveValue(frameOverTime, kRandomOffset, &NormalizedAge, buffer, first, end, [&](size_t i, float v) {
        const float x = cycles * v;
        // Keeping the fraction repeats the animation: 3 cycles at curve value 0.5 give 1.5, hence
        // 0.5. A whole product wraps to 0, the first tile.
        const float f = x - std::floor(x);
        if (animationType == kWholeSheet)
        {
            sheetPositions[i] = f;
            return;
        }
        const float row = randomRow ? rowHeight * std::floor(float(tilesY) *
                                                             HashedRandom01(buffer.randomSeed[i], kRowRandomOffset))
                                    : fixedRow;
        // Blends from this row's start to the next one's: row 0.5, height 0.5 and f 0.25 give
        // 0.625.
        sheetPositions[i] = row * (1.0f - f) + f * (rowHeight + row);
    });
}

void UVModule::CheckConsistency()
{
    animationType = std::min(std::max(animationType, int(kWholeSheet)), int(kSingleRow));
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    const float whole = std::trunc(cycles);
    // Fractions are cut off, so 2.7 becomes 2, and zero or negative counts become 1.
    cycles = whole < 2.0f ? 1.0f : whole;
    rowIndex = std::min(std::max(rowIndex, 0), tilesY - 1);
    frameOverTime.scalar = std::min(std::max(frameOverTime.scalar, 0.0f), 1.0f);
    frameOverTime.isOptimized = frameOverTime.BuildOptimized();
}
