/*
 * Blends the coefficients stored at baked probes into one set for a position. Interpolate asks
 * FindCell for the cell around the position, and FindCell walks from a starting cell to
 * neighbours, guided by the weights GetCellWeights computes. The walk indexes probes, neighbours
 * and hull rays without bounds checks, so data that is loaded or set passes through ValidateCells
 * first, which empties the cell list on a fault. Outer cells have three probes and extend outwards
 * along hull rays, which is why polynomial solvers are needed.
 */
#include "Runtime/Rendering/LightProbes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken off and
// put back: -8 gives -2.
double CubeRootKeepingSign(double x)
{
    return x < 0.0 ? -std::pow(-x, 1.0 / 3.0) : std::pow(x, 1.0 / 3.0);
}

// The real root of t^3 + a t^2 + b t + c = 0.
float SolveCubic(double a, double b, double c)
{
    // Substituting t = x - q removes the squared term and leaves x^3 + 3px + 2r = 0; the sign of d
    // then tells how many real roots there are.
    const double q = a / 3.0;
    const double p = b / 3.0 - q * q;
    const double r = q * q * q - q * b / 2.0 + c / 2.0;
    const double d = p * p * p + r * r;
    // Three distinct real roots: the cosine form returns the largest. For a = -6, b = 11, c = -6
    // (roots 1, 2, 3), q is -2, r is 0 and theta is 90 degrees, so x is 1 and the result 3.
    if (d < 0.0)
    {
        const double m = std::sqrt(-p * p * p);
        const double theta = std::acos(-r / m);
        const double mRoot = std::cbrt(m);
        return float((mRoot - p / mRoot) * std::cos(theta / 3.0) - q);
    }
    const double u = CubeRootKeepingSign(std::sqrt(d) - r);
    return float(u - q - p / u);
}

float SolveQuadratic(float a, float b, float c)
{
    const float discriminant = b * b - 4.0f * a * c;
    // With a positive a this is the larger root: 1, -3, 2 gives (1 + 3) * 0.5 = 2.
    if (std::fabs(a) >= 0.00001f && discriminant >= 0.0f)
        return (std::sqrt(discriminant) - b) * 0.5f / a;
    // The squared term has vanished, so dividing by a would blow up; the equation is solved as bt
    // + c = 0.
    if (std::fabs(a) < 0.00001f && std::fabs(b) > 0.00001f)
        return -c / b;
    return b;
}

// Barycentric (u, v) of p in the triangle a, b, c after dropping the axis the normal leans on most.
Vector4f ProjectedWeights(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f n = Cross(b - a, c - a);
    const float nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
    // Dropping the dominant axis keeps the projected triangle as large as possible, so det stays
    // well away from zero. A normal of (0.1, 0.9, 0.2) keeps x and z.
    int u = 1, v = 2;
    if (ny > nx && ny >= nz)
        u = 0, v = 2;
    else if (nz > nx && nz > ny)
        u = 0, v = 1;
    const float e0u = a[u] - c[u], e0v = a[v] - c[v];
    const float e1u = b[u] - c[u], e1v = b[v] - c[v];
    const float pu = p[u] - c[u], pv = p[v] - c[v];
    const float det = e0u * e1v - e1u * e0v;
    // The triangle is flat in projection. The lone negative weight in the last place makes
    // SmallestWeight answer 3, sending the walk to the fourth neighbour.
    if (det == 0.0f)
        return Vector4f(0, 0, 0, -1);
    const float w0 = (pu * e1v - e1u * pv) / det;
    const float w1 = (e0u * pv - pu * e0v) / det;
    return Vector4f(w0, w1, 1.0f - w0 - w1, 0.0f);
}

// Index of the weight that picks the neighbour to step to. Comparisons are strict, so a tie goes
// to the later index: (-0.2, -0.2, 0.7, 0.7) gives 1.
int SmallestWeight(const Vector4f& w)
{
    if (w.x < w.y && w.x < w.z && w.x < w.w)
        return 0;
    if (w.y < w.z && w.y < w.w)
        return 1;
    if (w.z < w.w)
        return 2;
    return 3;
}

float Weight(const Vector4f& w, int i)
{
    return i == 0 ? w.x : i == 1 ? w.y : i == 2 ? w.z : w.w;
}
}  // namespace

template <class TransferFunction>
void LightProbeCoefficients::Transfer(TransferFunction& transfer)
{
    static char names[kCount][8];
    // The names are built on the first call only and stay in static storage; each coefficient is
    // serialized under its own name, so changing the format changes the stored field names.
    if (!names[0][0])
        for (int i = 0; i < kCount; ++i)
            std::snprintf(names[i], sizeof names[i], "sh[%d]", i);
    for (int i = 0; i < kCount; ++i)
        transfer.Transfer(sh[i], names[i]);
}

template <class TransferFunction>
void Tetrahedron::Transfer(TransferFunction& transfer)
{
    static const char* const kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    TRANSFER(matrix);
}

template <class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "bakedPositions", kMetaFlagHidden);
    transfer.Transfer(m_Coefficients, "bakedCoefficients");
    transfer.Transfer(m_Tetrahedra, "tetrahedra", kMetaFlagHidden);
    transfer.Transfer(m_HullRays, "hullRays", kMetaFlagHidden);
    // The arrays are checked against each other, so this has to follow all four transfers.
    if (transfer.IsReading())
        ValidateCells();
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

bool LightProbes::ValidateCells()
{
    const int probes = GetProbeCount();
    const int cells = GetCellCount();
    std::string fault;
    if (int(m_Coefficients.size()) != probes)
        fault = "it has " + std::to_string(m_Coefficients.size()) + " coefficient sets for " +
                std::to_string(probes) + " probes";
    for (int t = 0; t < cells && fault.empty(); ++t)
    {
        const Tetrahedron& cell = m_Tetrahedra[t];
        for (int i = 0; i < 4 && fault.empty(); ++i)
        {
            // A negative fourth index marks an outer cell and is no probe, but its fourth
            // neighbour must still be valid because the walk can step there.
            const bool outerFourth = i == 3 && cell.indices[3] < 0;
            if (!outerFourth && (cell.indices[i] < 0 || cell.indices[i] >= probes))
                fault = "cell " + std::to_string(t) + " names probe " + std::to_string(cell.indices[i]);
            else if (cell.neighbors[i] < 0 || cell.neighbors[i] >= cells)
                fault = "cell " + std::to_string(t) + " names neighbour " + std::to_string(cell.neighbors[i]);
        }
        // Hull rays are looked up by probe index, so there must be at least one per probe once an
        // outer cell exists.
        if (fault.empty() && cell.IsOuter() && int(m_HullRays.size()) < probes)
            fault = "its outer cells have " + std::to_string(m_HullRays.size()) + " hull rays for " +
                    std::to_string(probes) + " probes";
    }
    if (fault.empty())
        return true;
    // Without cells FindCell answers -1 and Interpolate leaves its output at zero, so the bad
    // indices are never followed.
    m_Tetrahedra.clear();
    ErrorStringObject("The light probes \"" + std::string(GetName()) + "\" are damaged (" + fault +
                          "); they light nothing until they are baked again.",
                      GetInstanceID());
    return false;
}

void LightProbes::SetBakedData(const std::vector<Vector3f>& positions,
                               const std::vector<LightProbeCoefficients>& coefficients,
                               const std::vector<Tetrahedron>& tetrahedra, const std::vector<Vector3f>& hullRays)
{
    m_Positions = positions;
    m_Coefficients = coefficients;
    m_Tetrahedra = tetrahedra;
    m_HullRays = hullRays;
    ValidateCells();
}

Vector4f LightProbes::GetCellWeights(int cellIndex, const Vector3f& position) const
{
    const Tetrahedron& cell = m_Tetrahedra[cellIndex];
    const Matrix3x4f& m = cell.matrix;
    if (!cell.IsOuter())
    {
        // The matrix turns the offset from the fourth corner into the first three weights, and the
        // fourth is what remains to 1. At that corner the offset is zero, giving (0, 0, 0, 1).
        const Vector3f d = position - m_Positions[cell.indices[3]];
        const float w0 = m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
        const float w1 = m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
        const float w2 = m.Get(2, 0) * d.x + m.Get(2, 1) * d.y + m.Get(2, 2) * d.z;
        return Vector4f(w0, w1, w2, 1.0f - w0 - w1 - w2);
    }
    const Vector3f& p0 = m_Positions[cell.indices[0]];
    const Vector3f& p1 = m_Positions[cell.indices[1]];
    const Vector3f& p2 = m_Positions[cell.indices[2]];
    // Behind the base face the position is outside this outer cell; the -1 steers the walk through
    // the fourth neighbour.
    if (Dot(position - p0, Cross(p1 - p0, p2 - p0)) < 0.0f)
        return Vector4f(0, 0, 0, -1);
    // The matrix yields the polynomial's coefficients for this position. Its root t slides the
    // three corners along their hull rays until their triangle passes through the position; a
    // fourth index of -1 selects the cubic, other negative values the quadratic.
    const Vector3f abc = m.MultiplyPoint3(position);
    const float t = cell.indices[3] == -1 ? SolveCubic(abc.x, abc.y, abc.z) : SolveQuadratic(abc.x, abc.y, abc.z);
    const Vector3f a = p0 + m_HullRays[cell.indices[0]] * t;
    const Vector3f b = p1 + m_HullRays[cell.indices[1]] * t;
    const Vector3f c = p2 + m_HullRays[cell.indices[2]] * t;
    return ProjectedWeights(position, a, b, c);
}

void LightProbes::FindCell(const Vector3f& position, int& cell, Vector4f& weights, int& steps) const
{
    const int cells = GetCellCount();
    steps = 0;
    if (cells == 0)
    {
        cell = -1;
        weights = Vector4f(0, 0, 0, 0);
        return;
    }
    // A stale or unset starting cell is replaced by the first one; a good guess only shortens the
    // walk.
    if (cell < 0 || cell >= cells)
        cell = 0;
    int previous = -1, beforePrevious = -1;
    for (int step = 0; step < cells; ++step)
    {
        weights = GetCellWeights(cell, position);
        ++steps;
        if (weights.x >= 0.0f && weights.y >= 0.0f && weights.z >= 0.0f && weights.w >= 0.0f)
            return;
        // The walk is bouncing between two cells, as in A, B, A, so it settles for this one. The
        // weights belong to it but can still include a negative one.
        if (cell == beforePrevious)
            return;
        beforePrevious = previous;
        previous = cell;
        // The most negative weight tells which face the position lies furthest beyond, and
        // neighbours are stored in the order of the weights.
        cell = m_Tetrahedra[cell].neighbors[SmallestWeight(weights)];
    }
    // The last move was not followed by a look at its cell: answer the cell whose weights we hold.
    cell = previous;
}

void LightProbes::Interpolate(const Vector3f& position, Renderer* renderer, float* sh, int& hint, Vector4f& weights,
                              int& steps) const
{
    std::memset(sh, 0, sizeof(float) * LightProbeCoefficients::kCount);
    const int cells = GetCellCount();
    // The caller's hint wins if it is in range; otherwise the renderer's cell from its last lookup
    // is the start. FindCell overwrites hint with the cell it ends in.
    if (cells > 0 && (hint < 0 || hint >= cells) && renderer)
        hint = renderer->GetLastLightProbeTetrahedron();
    FindCell(position, hint, weights, steps);
    if (hint < 0 || hint >= cells)
        return;
    if (renderer)
        renderer->SetLastLightProbeTetrahedron(hint);
    const Tetrahedron& cell = m_Tetrahedra[hint];
    // An outer cell's fourth index is negative and must not be used to look up coefficients.
    const int used = cell.IsOuter() ? 3 : 4;
    for (int i = 0; i < used; ++i)
    {
        const float w = Weight(weights, i);
        const float* source = m_Coefficients[cell.indices[i]].sh;
        for (int k = 0; k < LightProbeCoefficients::kCount; ++k)
            sh[k] += w * source[k];
    }
}

bool LightProbes::SetCoefficients(const float* data, int count)
{
    const int probes = GetProbeCount();
    // Only a full replacement is accepted, one set for every probe; on refusal the present
    // coefficients stay untouched.
    if (!data || count != probes * LightProbeCoefficients::kCount)
    {
        char message[160];
        std::snprintf(message, sizeof message,
                      "Number of coefficient sets (%i) has to be equal to current light probe count (%i).",
                      count / LightProbeCoefficients::kCount, probes);
        ErrorStringObject(message, GetInstanceID());
        return false;
    }
    m_Coefficients.resize(probes);
    for (int p = 0; p < probes; ++p)
        std::memcpy(m_Coefficients[p].sh, data + p * LightProbeCoefficients::kCount,
                    sizeof(float) * LightProbeCoefficients::kCount);
    return true;
}

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettings();
    Object* probes = settings ? settings->GetLightProbes() : nullptr;
    // The settings hand out a plain Object, so the class is checked before the cast; an object of
    // another class gives null, as do missing settings.
    return probes && probes->GetClassID() == ClassID::LightProbes ? static_cast<LightProbes*>(probes) : nullptr;
}
