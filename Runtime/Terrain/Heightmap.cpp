/*
 * Stores a terrain's heights as whole-number samples on a square grid and derives what rendering,
 * physics and queries need. Samples lie column by column, at x * m_Height + y, and m_Scale turns
 * them into sizes in the terrain's space. Over the grid lies a pyramid of patches, level 0 the
 * finest, with an approximation error and a height range per patch. An edit changes the samples or
 * scale first, refreshes the physics height field and patch data, and tells the terrain's users
 * last. A delayed edit leaves errors pending until RecomputeInvalidPatches runs.
 */
#include "Runtime/Terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kits/Physics/NxMeshes.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTransfer.h"

namespace
{
// A patch whose error a delayed edit left to be computed.
constexpr float kPendingError = std::numeric_limits<float>::infinity();

int Log2Floor(unsigned value)
{
    int log = -1;
    while (value)
    {
        value >>= 1;
        ++log;
    }
    return log;
}

// The number of 17-sample blocks is rounded up to a power of two, whose logarithm is the level
// count. 513 / 17 = 30 becomes 32 and gives 5 levels, while 561 / 17 = 33 becomes 64 and gives 6.
// Sizes too small for a block still get one level.
int LevelsForSize(int size)
{
    const unsigned q = size > 0 ? static_cast<unsigned>(size / 17) : 0;
    unsigned p = 0;
    if (q > 0)
    {
        p = 1;
        while (p < q)
            p <<= 1;
    }
    return std::max(Log2Floor(p), 1);
}

// Each coarser level has a quarter of the patches, down to a single one: 2 levels give 16 + 4 + 1
// = 21.
int PatchCountFor(int levels)
{
    int count = 0;
    for (int l = 0; l <= levels; ++l)
        count += 1 << (2 * (levels - l));
    return count;
}

int StoredHeight(float value)
{
    // Must come first: clamp lets NaN through, and converting it to int is undefined. The clamp
    // precedes the conversion for the same reason, so infinity becomes kMaxHeight.
    if (std::isnan(value))
        return 0;
    const float scaled = std::floor(value * Heightmap::kMaxHeight + 0.5f);
    return static_cast<int>(std::clamp(scaled, 0.0f, static_cast<float>(Heightmap::kMaxHeight)));
}
}  // namespace

Heightmap::Heightmap(TerrainData* owner) : m_TerrainData(owner), m_Heights(kMemTerrain), m_PrecomputedError(kMemTerrain),
    m_MinMaxPatchHeights(kMemTerrain), m_Scale(1.0f, 1.0f, 1.0f)
{
}

Heightmap::~Heightmap()
{
    ReleasePhysicsHeightField();
    m_Colliders.clear();
}

template <class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Heights);
    transfer.Align();
    TRANSFER(m_PrecomputedError);
    TRANSFER(m_MinMaxPatchHeights);
    TRANSFER(m_DefaultPhysicMaterial);
    TRANSFER(m_Width);
    TRANSFER(m_Height);
    TRANSFER(m_Levels);
    transfer.Transfer(m_Scale, "m_Scale", kMetaFlagVectorValueType);
    // The colliders and the kit's height field are made after loading, so they are not stored.
}

INSTANTIATE_TERRAIN_TRANSFER(Heightmap)

int Heightmap::GetAdjustedSize(int size)
{
    // Requests snap to a patch multiple plus one, and not always upwards: 540 / 17 = 31 gives 5
    // levels and so 513. Zero or a negative size gives the smallest map, 33.
    int levels = LevelsForSize(size);
    if (levels > kMaxLevels)
    {
        WarningString(FormatString("Terrain heightmap resolution %d is larger than the largest one, %d; %d is used.",
                                   size, kPatchSize * (1 << kMaxLevels) + 1, kPatchSize * (1 << kMaxLevels) + 1));
        levels = kMaxLevels;
    }
    return kPatchSize * (1 << levels) + 1;
}

// All heights are lost; the map is flat afterwards, for which zero errors and ranges are right.
// m_Scale stays, so the extent changes with the sample count: from 33 to 65 samples it doubles
// from 32 to 64 spacings. SetSize has to follow if the old extent is to be kept.
void Heightmap::SetResolution(int size)
{
    m_Width = m_Height = GetAdjustedSize(size);
    m_Levels = LevelsForSize(m_Width);
    m_Heights.clear();
    m_Heights.resize_initialized(static_cast<size_t>(m_Width) * m_Height, 0);
    m_PrecomputedError.clear();
    m_PrecomputedError.resize_initialized(GetPatchCount(), 0.0f);
    m_MinMaxPatchHeights.clear();
    m_MinMaxPatchHeights.resize_initialized(2 * static_cast<size_t>(GetPatchCount()), 0.0f);
    UpdatePhysicsHeightField();
    NotifyColliders();
    UpdateUsers(kHeightmapChanged);
}

// A resolution must be set first, since the spacing divides by the sample count minus one: 1024
// units over 513 samples give 2. The samples stay, but the errors are in scaled height units, so
// every patch is recomputed.
void Heightmap::SetSize(const Vector3f& size)
{
    m_Scale.x = size.x / static_cast<float>(m_Width - 1);
    m_Scale.y = size.y;
    m_Scale.z = size.z / static_cast<float>(m_Height - 1);
    PrecomputeError(0, 0, m_Width, m_Height, false);
    UpdatePhysicsHeightField();
    NotifyColliders();
    UpdateUsers(kHeightmapChanged);
}

Vector3f Heightmap::GetSize() const
{
    return Vector3f(m_Scale.x * static_cast<float>(m_Width - 1), m_Scale.y,
                    m_Scale.z * static_cast<float>(m_Height - 1));
}

int Heightmap::GetRawHeight(int x, int y) const
{
    // Coordinates past the edge read the nearest border sample, which lets the interpolation and
    // Sobel code ask for x + 1 or x - 1 there. The map must have been sized: an empty one has no
    // sample to fall back on.
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    return m_Heights[static_cast<size_t>(x) * m_Height + y];
}

float Heightmap::GetHeight(int x, int y) const
{
    return static_cast<float>(GetRawHeight(x, y)) * (m_Scale.y / kMaxHeight);
}

// u and v run from 0 to 1 across the map. At u = 1 the cell starts on the last sample, tx is 0 and
// the clamp in GetRawHeight covers x + 1.
float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const float fx = u * static_cast<float>(m_Width - 1);
    const float fy = v * static_cast<float>(m_Height - 1);
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    const float tx = fx - static_cast<float>(x);
    const float ty = fy - static_cast<float>(y);
    const float h00 = GetHeight(x, y), h10 = GetHeight(x + 1, y);
    const float h01 = GetHeight(x, y + 1), h11 = GetHeight(x + 1, y + 1);
    // The cell is two triangles split along its (x, y)-(x+1, y+1) diagonal.
    if (tx > ty)
        return h00 + tx * (h10 - h00) + ty * (h11 - h10);
    // Both formulas agree on the diagonal, so the surface has no step there. In the first, h00 =
    // 0, h10 = 10, h11 = 20, tx = 0.75 and ty = 0.25 give 7.5 + 2.5 = 10.
    return h00 + ty * (h01 - h00) + tx * (h11 - h01);
}

// The weights 1, 2, 1 over samples two steps apart yield eight times the slope, which the 8 in the
// y component balances. A rise of 1 per unit along x gives (-8, 8, 0), a tilt of 45 degrees. The
// lookup decides what is read past the border.
template <class Lookup>
Vector3f Heightmap::SobelWith(int x, int y, Lookup h) const
{
    const float gx = (h(x + 1, y - 1) + 2.0f * h(x + 1, y) + h(x + 1, y + 1) - h(x - 1, y - 1) - 2.0f * h(x - 1, y) -
                      h(x - 1, y + 1)) /
                     m_Scale.x;
    const float gz = (h(x - 1, y + 1) + 2.0f * h(x, y + 1) + h(x + 1, y + 1) - h(x - 1, y - 1) - 2.0f * h(x, y - 1) -
                      h(x + 1, y - 1)) /
                     m_Scale.z;
    return Normalize(Vector3f(-gx, 8.0f, -gz));
}

Vector3f Heightmap::CalculateNormalSobel(int x, int y) const
{
    return SobelWith(x, y, [this](int sx, int sy) { return GetHeight(sx, sy); });
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const float fx = u * static_cast<float>(m_Width - 1);
    const float fy = v * static_cast<float>(m_Height - 1);
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    const float tx = fx - static_cast<float>(x);
    const float ty = fy - static_cast<float>(y);
    const Vector3f bottom = Lerp(CalculateNormalSobel(x, y), CalculateNormalSobel(x + 1, y), tx);
    const Vector3f top = Lerp(CalculateNormalSobel(x, y + 1), CalculateNormalSobel(x + 1, y + 1), tx);
    const Vector3f normal = Lerp(bottom, top, ty);
    const float length = Magnitude(normal);
    return length > 0.0f ? normal / length : normal;
}

float Heightmap::GetSteepness(float u, float v) const
{
    // Rounding can leave y a little above 1, for which acos returns NaN. A y of 0.7071 comes out
    // as about 45 degrees.
    const float y = std::clamp(GetInterpolatedNormal(u, v).y, -1.0f, 1.0f);
    return std::acos(y) * 0.5f / kPI * 360.0f;
}

bool Heightmap::GetHeights(int xBase, int yBase, int width, int height, float* out) const
{
    if (!CheckTerrainRectangle(m_TerrainData, "GetHeights", xBase, yBase, width, height, m_Width, m_Height))
        return false;
    const float normalize = 1.0f / kMaxHeight;
    // The output runs along x first, unlike m_Heights: with a width of 4, out[6] is the sample at
    // (xBase + 2, yBase + 1). There is no clamping here, so the indices rely on the rectangle
    // check.
    for (int k = 0; k < height; ++k)
        for (int i = 0; i < width; ++i)
            out[k * width + i] =
                static_cast<float>(m_Heights[static_cast<size_t>(xBase + i) * m_Height + yBase + k]) * normalize;
    return true;
}

// Values are fractions of the full height, laid out as GetHeights returns them; those outside 0 to
// 1 are clamped. delayLOD postpones only the error calculation: samples and height ranges are
// current on return.
bool Heightmap::SetHeights(int xBase, int yBase, int width, int height, const float* values, bool delayLOD)
{
    if (!CheckTerrainRectangle(m_TerrainData, "SetHeights", xBase, yBase, width, height, m_Width, m_Height))
        return false;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            m_Heights[static_cast<size_t>(xBase + i) * m_Height + yBase + j] =
                static_cast<SInt16>(StoredHeight(values[j * width + i]));
    if (m_PhysicsHeightField && width > 0 && height > 0)
    {
        std::vector<NxHeightFieldSample> samples(static_cast<size_t>(width) * height);
        FillKitSamples(xBase, yBase, width, height, samples.data());
        m_PhysicsHeightField->modifySamples(static_cast<uint32_t>(xBase), static_cast<uint32_t>(yBase),
                                            static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                            static_cast<uint32_t>(4 * height), samples.data());
        NotifyColliders();
    }
    PrecomputeError(xBase, yBase, width, height, delayLOD);
    UpdateUsers(delayLOD ? kHeightmapChangedDelayedLOD : kHeightmapChanged);
    return true;
}

int Heightmap::GetPatchCount() const
{
    return PatchCountFor(m_Levels);
}

// Finer levels come first, so their patch counts are added to the place within the level. With
// m_Levels 2, patch (1, 0) of level 1 is 1 + 16 = 17, and the single top patch is 16 + 4 = 20.
int Heightmap::GetPatchIndex(int px, int py, int level) const
{
    int index = px + py * (1 << (m_Levels - level));
    for (int k = 0; k < level; ++k)
        index += 1 << (2 * (m_Levels - k));
    return index;
}

// Infinite while a delayed edit of the patch is still pending.
float Heightmap::GetMaximumHeightError(int px, int py, int level) const
{
    return m_PrecomputedError[GetPatchIndex(px, py, level)];
}

AABB Heightmap::GetPatchBounds(int px, int py, int level) const
{
    const int index = GetPatchIndex(px, py, level);
    const float span = static_cast<float>(kPatchSize << level);
    const Vector3f low(static_cast<float>(px) * span * m_Scale.x, m_MinMaxPatchHeights[2 * index] * m_Scale.y,
                       static_cast<float>(py) * span * m_Scale.z);
    const Vector3f high(static_cast<float>(px + 1) * span * m_Scale.x,
                        m_MinMaxPatchHeights[2 * index + 1] * m_Scale.y, static_cast<float>(py + 1) * span * m_Scale.z);
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

// Each level doubles the step between samples while the grid stays 17 by 17: along x, patch 1 of
// level 2 reads 64, 68 and so on to 128. Sample 128 is also where patch 2 starts, so neighbours
// share their border heights.
void Heightmap::GetPatchHeights(int px, int py, int level, float out[289]) const
{
    const float scale = m_Scale.y / kMaxHeight;
    for (int i = 0; i <= kPatchSize; ++i)
        for (int j = 0; j <= kPatchSize; ++j)
            out[i * 17 + j] = scale * static_cast<float>(GetRawHeight((kPatchSize * px + i) << level,
                                                                       (kPatchSize * py + j) << level));
}

// Finds how far the patch's coarse grid strays from the full-resolution heights, by interpolating
// the grid at every sample it spans. Level 0 skips no sample and so has no error. The work grows
// about fourfold per level, reaching 129 * 129 samples at level 3.
float Heightmap::ComputeMaximumHeightError(int px, int py, int level) const
{
    if (level == 0)
        return 0.0f;
    float grid[289];
    GetPatchHeights(px, py, level, grid);
    const int step = 1 << level;
    const float reciprocal = 1.0f / static_cast<float>(17 * step);
    const int baseX = kPatchSize * px * step, baseY = kPatchSize * py * step;
    float error = 0.0f;
    for (int i = 0; i <= kPatchSize * step; ++i)
    {
        const float fx = static_cast<float>(i) * reciprocal * 17.0f;
        // fx is in effect i / step: with a step of 2, i = 3 gives 1.5, halfway between grid
        // columns 1 and 2. The limits keep the last sample from reading a column 17.
        const int cx = std::min(static_cast<int>(fx), kPatchSize);
        const int cx1 = std::min(cx + 1, kPatchSize);
        const float tx = fx - static_cast<float>(cx);
        for (int j = 0; j <= kPatchSize * step; ++j)
        {
            const float fy = static_cast<float>(j) * reciprocal * 17.0f;
            const int cy = std::min(static_cast<int>(fy), kPatchSize);
            const int cy1 = std::min(cy + 1, kPatchSize);
            const float ty = fy - static_cast<float>(cy);
            const float near = Lerp(grid[cx * 17 + cy], grid[cx1 * 17 + cy], tx);
            const float far = Lerp(grid[cx * 17 + cy1], grid[cx1 * 17 + cy1], tx);
            const float approximation = Lerp(near, far, ty);
            error = std::max(error, std::fabs(GetHeight(baseX + i, baseY + j) - approximation));
        }
    }
    return error;
}

// The range covers the samples of this level's grid, not those skipped between them. It is stored
// as a fraction of the full height, which GetPatchBounds scales again.
void Heightmap::RecomputeMinMaxHeight(int px, int py, int level)
{
    float grid[289];
    GetPatchHeights(px, py, level, grid);
    float low = std::numeric_limits<float>::infinity(), high = -std::numeric_limits<float>::infinity();
    for (float h : grid)
    {
        low = std::min(low, h);
        high = std::max(high, h);
    }
    const int index = GetPatchIndex(px, py, level);
    m_MinMaxPatchHeights[2 * index] = low / m_Scale.y;
    m_MinMaxPatchHeights[2 * index + 1] = high / m_Scale.y;
}

// Levels finest first, rows py ascending, px ascending within a row: index order.
template <class Visit>
void Heightmap::ForEachPatch(Visit visit) const
{
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px)
                visit(px, py, level);
    }
}

void Heightmap::PrecomputeError(int xBase, int yBase, int width, int height, bool delayLOD)
{
    ForEachPatch([&](int px, int py, int level) {
        const int sx = kPatchSize * px << level, sy = kPatchSize * py << level;
        // The end is inclusive and the reach one level step past the patch: a neighbour's edit
        // that moves the patch's border samples still touches it.
        const int reach = 17 << level;
        // For one sample changed at x = 16 on level 0, patch 0 reaches to 17 and patch 1 starts at
        // 16, so both are redone; patch 2 starts at 32, beyond 16 + 1, and is left alone.
        if (sx > xBase + width || sx + reach < xBase || sy > yBase + height || sy + reach < yBase)
            return;
        m_PrecomputedError[GetPatchIndex(px, py, level)] =
            delayLOD ? kPendingError : ComputeMaximumHeightError(px, py, level);
        // Done even for a delayed edit, so that the patch bounds follow the new heights at once.
        RecomputeMinMaxHeight(px, py, level);
    });
}

// Finishes delayed edits. The list is emptied first and receives the indices of the recomputed
// patches in ascending order, so it stays empty when nothing was pending.
void Heightmap::RecomputeInvalidPatches(std::vector<int>& patches)
{
    patches.clear();
    ForEachPatch([&](int px, int py, int level) {
        const int index = GetPatchIndex(px, py, level);
        if (m_PrecomputedError[index] != kPendingError)
            return;
        m_PrecomputedError[index] = ComputeMaximumHeightError(px, py, level);
        RecomputeMinMaxHeight(px, py, level);
        patches.push_back(index);
    });
}

float Heightmap::GetHeightRespectingNeighbors(int x, int y, const TerrainNeighbors* neighbors) const
{
    const Heightmap* map = this;
    // One axis: below 0 continues in the low neighbour, past the end in the high one, each
    // shifted by the shared border sample.
    auto cross = [&](int& coordinate, int Heightmap::*extent, TerrainNeighbors::Side low, TerrainNeighbors::Side high) {
        const bool below = coordinate < 0;
        if (!below && coordinate < map->*extent)
            return;
        const TerrainNeighbors* next = neighbors ? neighbors->GetNeighbor(below ? low : high) : nullptr;
        const Heightmap* nextMap = next ? next->GetHeightmap() : nullptr;
        if (!nextMap)
            return;
        // With widths of 513, x = -1 becomes 511 in the left neighbour, whose sample 512 is this
        // map's 0, and x = 513 becomes 1 in the right one. The high side needs the extent of the
        // map being left, so this comes before map is replaced.
        coordinate += below ? nextMap->*extent - 1 : -(map->*extent - 1);
        neighbors = next;
        map = nextMap;
    };
    // The y step starts from the map the x step reached, so a diagonal sample is found through the
    // side neighbour. Without a neighbour the coordinate stays outside and GetHeight clamps it.
    cross(x, &Heightmap::m_Width, TerrainNeighbors::kLeft, TerrainNeighbors::kRight);
    cross(y, &Heightmap::m_Height, TerrainNeighbors::kBottom, TerrainNeighbors::kTop);
    return map->GetHeight(x, y);
}

Vector3f Heightmap::CalculateNormalSobelRespectingNeighbors(int x, int y, const TerrainNeighbors* neighbors) const
{
    // Away from the border every sample is this map's own: read them without the clamps and the
    // neighbour look-ups (a patch refill asks this for every vertex).
    if (x > 0 && y > 0 && x + 1 < m_Width && y + 1 < m_Height)
    {
        const float scale = m_Scale.y / kMaxHeight;
        return SobelWith(x, y, [&](int sx, int sy) {
            return static_cast<float>(m_Heights[static_cast<size_t>(sx) * m_Height + sy]) * scale;
        });
    }
    return SobelWith(x, y, [&](int sx, int sy) { return GetHeightRespectingNeighbors(sx, sy, neighbors); });
}

void Heightmap::UpdateUsers(int flags)
{
    if (m_TerrainData)
        m_TerrainData->UpdateUsers(flags);
}

bool Heightmap::CheckConsistency(const char*& badField)
{
    badField = nullptr;
    const bool square = m_Width == m_Height && m_Levels >= 1 && m_Levels <= kMaxLevels &&
                        m_Width == kPatchSize * (1 << m_Levels) + 1;
    // Only the first failure is named. GetPatchCount shifts by m_Levels, so it is called only once
    // the level is known to be in range.
    if (!square)
        badField = m_Width != m_Height || m_Levels < 1 || m_Levels > kMaxLevels ? "m_Levels" : "m_Width";
    else if (m_Heights.size() != static_cast<size_t>(m_Width) * m_Height)
        badField = "m_Heights";
    else if (m_PrecomputedError.size() != static_cast<size_t>(GetPatchCount()))
        badField = "m_PrecomputedError";
    else if (m_MinMaxPatchHeights.size() != 2 * static_cast<size_t>(GetPatchCount()))
        badField = "m_MinMaxPatchHeights";
    else if (!std::isfinite(m_Scale.x) || !std::isfinite(m_Scale.y) || !std::isfinite(m_Scale.z))
        badField = "m_Scale";
    // A heightmap never given a resolution stores nothing at all: it starts flat, as a script's.
    const bool neverSized = m_Width == 0 && m_Height == 0 && m_Levels == 0 && m_Heights.empty() &&
                            m_PrecomputedError.empty() && m_MinMaxPatchHeights.empty();
    if (!badField)
        return true;
    // Flat and quiet: the users and the physics height field are told in the load hooks.
    m_Width = m_Height = kPatchSize * 2 + 1;
    // Has to be set before the arrays, whose sizes come from GetPatchCount: one level gives 4 + 1
    // = 5 patches, matching the 33 samples a side.
    m_Levels = 1;
    m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    m_Heights.clear();
    m_Heights.resize_initialized(static_cast<size_t>(m_Width) * m_Height, 0);
    m_PrecomputedError.clear();
    m_PrecomputedError.resize_initialized(GetPatchCount(), 0.0f);
    m_MinMaxPatchHeights.clear();
    m_MinMaxPatchHeights.resize_initialized(2 * static_cast<size_t>(GetPatchCount()), 0.0f);
    // A map that was never sized returns true after the reset, although badField then names
    // m_Levels; failure is told by the return value.
    return neverSized;
}
