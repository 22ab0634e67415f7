/*
 * Builds a box and a sphere as procedural triangle meshes. Both makers fill parallel arrays of
 * positions, normals and uv plus an index list, and hand them to MakeMesh, which creates the
 * object and sets them as one sub-mesh.
 */
#include "Runtime/Meshes/Testing/TestMeshes.h"

#include <cmath>
#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace
{
Mesh* MakeMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
               const std::vector<Vector2f>& uv, const std::vector<uint32_t>& indices)
{
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetUv(0, uv.data(), uint32_t(uv.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    return mesh;
}
}  // namespace

Mesh* MakeBoxMesh()
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    std::vector<uint32_t> indices;
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float side : {-1.0f, 1.0f})
        {
            const Vector3f n = axes[axis] * side;
            // Across the face as a viewer facing it sees it: the -z face's right is +x, its up +y.
            const Vector3f up = axis == 1 ? axes[2] : axes[1];
            // up must not be parallel to the normal, or the cross product would be zero; this is
            // why the two y faces take z as their up.
            const Vector3f right = Cross(n, up);
            const uint32_t first = uint32_t(positions.size());
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners)
            {
                // Corner (0, 0) of the -z face, for example, lands at (-0.5, -0.5, -0.5).
                positions.push_back(n * 0.5f + right * (c[0] - 0.5f) + up * (c[1] - 0.5f));
                normals.push_back(n);
                uv.push_back(Vector2f(c[0], c[1]));
            }
            // The corners run counter-clockwise from the bottom left as the viewer sees them, so
            // these two triangles wind clockwise.
            for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u})
                indices.push_back(first + k);
        }
    }
    return MakeMesh(positions, normals, uv, indices);
}

// Both counts must be at least 1, since they are divisors. The grid has one more column than
// segments, so the seam's vertices are doubled with u of 0 and 1; 2 rings of 4 segments give 3 x 5
// = 15 vertices and 48 indices.
Mesh* MakeSphereMesh(int rings, int segments)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    std::vector<uint32_t> indices;
    for (int ring = 0; ring <= rings; ++ring)
        for (int segment = 0; segment <= segments; ++segment)
        {
            const float v = float(ring) / float(rings), u = float(segment) / float(segments);
            // theta runs from the +y pole, where v is 0, down to the -y pole.
            const float theta = v * 3.14159265f, phi = u * 6.28318531f;
            const Vector3f n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            positions.push_back(n * 0.5f);
            normals.push_back(n);
            uv.push_back(Vector2f(u, v));
        }
    const uint32_t row = uint32_t(segments + 1);
    for (uint32_t ring = 0; ring < uint32_t(rings); ++ring)
        for (uint32_t segment = 0; segment < uint32_t(segments); ++segment)
        {
            // b lies one ring below a. With 4 segments, ring 1 and segment 2 give a = 7 and b =
            // 12, so the triangles are 7, 8, 12 and 8, 13, 12. At each pole one triangle of the
            // pair collapses, because two of its corners meet there.
            const uint32_t a = ring * row + segment, b = a + row;
            for (uint32_t k : {a, a + 1, b, a + 1, b + 1, b})
                indices.push_back(k);
        }
    return MakeMesh(positions, normals, uv, indices);
}
