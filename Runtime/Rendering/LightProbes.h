#pragma once
// The scene's baked light probes: probe positions, nine SH coefficients per colour channel for each
// probe, and the tetrahedra between the probes with their precomputed matrices (outer cells push a
// hull face outwards along the hull rays). A renderer's probe lighting is the SH blended from the
// probes of the cell that holds it.

#include <vector>

#include "Runtime/Core/Math/Matrix3x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/NamedObject.h"

class Renderer;

// The SH of one probe: coefficient k of channel c at sh[3k + c].
struct LightProbeCoefficients
{
    static constexpr int kCount = 27;
    float sh[kCount];

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Tetrahedron
{
    // indices[3] is negative for an outer cell (-1 cubic, other values quadratic), whose first
    // three indices are a hull face.
    int indices[4];
    // The cell across the face opposite vertex i.
    int neighbors[4];
    Matrix3x4f matrix;

    bool IsOuter() const { return indices[3] < 0; }
    static const char* GetTypeString() { return "Tetrahedron"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LightProbes : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::LightProbes;

    explicit LightProbes(MemoryLabel label) : NamedObject(label) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(LightProbes)

    // Replaces the baked data; cells that name probes or cells that do not exist, or coefficients
    // that are not one set per probe, leave the asset without cells and log why.
    void SetBakedData(const std::vector<Vector3f>& positions, const std::vector<LightProbeCoefficients>& coefficients,
                      const std::vector<Tetrahedron>& tetrahedra, const std::vector<Vector3f>& hullRays);

    // The 27 SH values at the position; the hint is the cell to start from and ends as the cell
    // found (-1 without cells). A renderer keeps its last cell between calls.
    void Interpolate(const Vector3f& position, Renderer* renderer, float* sh, int& hint, Vector4f& weights,
                     int& steps) const;
    void FindCell(const Vector3f& position, int& cell, Vector4f& weights, int& steps) const;
    Vector4f GetCellWeights(int cell, const Vector3f& position) const;
    // Needs one set of 27 per probe; anything else is logged and changes nothing.
    bool SetCoefficients(const float* data, int count);

    int GetProbeCount() const { return int(m_Positions.size()); }
    int GetCellCount() const { return int(m_Tetrahedra.size()); }
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    const std::vector<LightProbeCoefficients>& GetCoefficients() const { return m_Coefficients; }
    const std::vector<Tetrahedron>& GetTetrahedra() const { return m_Tetrahedra; }

private:
    // False, with the cells dropped and the message logged, for data the walk cannot follow.
    bool ValidateCells();

    std::vector<Vector3f> m_Positions;
    std::vector<LightProbeCoefficients> m_Coefficients;
    std::vector<Tetrahedron> m_Tetrahedra;
    std::vector<Vector3f> m_HullRays;
};

// The probes of the scene's lightmap settings, or null.
LightProbes* GetLightProbes();
