#pragma once
// A skirt for skinned cloth: rings of `columns` vertices of radius 0.3 around the hip bone,
// `rows` of them 0.1 apart downwards, normals outwards, every vertex on bone 0 with an identity
// bind pose. With a seam the first column is repeated at the end with other uv: one welded
// vertex, two mesh vertices.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Meshes/Mesh.h"

inline void FillSkirt(Mesh& mesh, int columns, int rows, bool seam)
{
    const int perRow = columns + (seam ? 1 : 0);
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < perRow; ++column)
        {
            const float angle = 6.28318531f * float(column % columns) / float(columns);
            normals.push_back(Vector3f(std::cos(angle), 0, std::sin(angle)));
            positions.push_back(Vector3f(0.3f * normals.back().x, -0.1f * float(row), 0.3f * normals.back().z));
            uv.push_back(Vector2f(float(column) / float(perRow - 1), float(row) / float(rows - 1)));
        }
    std::vector<uint32_t> indices;
    for (int row = 0; row + 1 < rows; ++row)
        for (int column = 0; column + 1 < perRow + (seam ? 0 : 1); ++column)
        {
            const uint32_t a = uint32_t(row * perRow + column), b = uint32_t(row * perRow + (column + 1) % perRow);
            const uint32_t c = a + uint32_t(perRow), d = b + uint32_t(perRow);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    EXPECT_TRUE(mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles));
    mesh.SetNormals(normals.data(), uint32_t(normals.size()));
    mesh.SetUv(0, uv.data(), uint32_t(uv.size()));
    std::vector<BoneInfluence> skin(positions.size());
    for (BoneInfluence& influence : skin)
    {
        influence.weight[0] = 1;
        influence.boneIndex[0] = 0;
    }
    EXPECT_TRUE(mesh.SetBoneWeights(skin.data(), uint32_t(skin.size())));
    mesh.SetBindposes(&Matrix4x4f::identity, 1);
    mesh.RecalculateBounds();
}
