#pragma once
// A mesh's packed stored form: positions, uv and the x and y of normals and tangents quantised by
// a compression level (1 finest to 3 coarsest), the z of normals and tangents rebuilt from unit
// length and sign bits, skin weights in 31 steps, indices and colours in just enough bits.
// Decompressing trusts no count: a vector too short for the vertices it describes is left out,
// with an error naming the mesh.

#include "Runtime/Core/Utilities/PackedBitVector.h"

class Mesh;

class CompressedMesh
{
public:
    DECLARE_SERIALIZE(CompressedMesh)
    static constexpr int kFinestLevel = 1;
    static constexpr int kCoarsestLevel = 3;

    void Compress(const Mesh& mesh, int compressionLevel);
    void Decompress(Mesh& mesh) const;
    bool IsEmpty() const;

    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_BindPoses;
    PackedFloatVector m_Normals;
    PackedIntVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedIntVector m_TangentSigns;
    PackedIntVector m_Weights;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    PackedIntVector m_Colors;
};

template <class TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Vertices);
    TRANSFER(m_UV);
    TRANSFER(m_BindPoses);
    TRANSFER(m_Normals);
    TRANSFER(m_Tangents);
    TRANSFER(m_Weights);
    TRANSFER(m_NormalSigns);
    TRANSFER(m_TangentSigns);
    TRANSFER(m_BoneIndices);
    TRANSFER(m_Triangles);
    TRANSFER(m_Colors);
}
