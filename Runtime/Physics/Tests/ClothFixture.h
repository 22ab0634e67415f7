#pragma once
// Interactive cloths on game objects made from code, over the physics scene fixture: banner
// meshes, posts to hang them from and the player loop's fixed steps.

#include <algorithm>
#include <functional>

#include "MeshTestFixture.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Physics/InteractiveCloth.h"

class ClothTest : public PhysicsMeshTest
{
protected:
    // n x n vertices spacing apart in the object's x-y plane, hanging down from y = 0, with normals
    // towards +z and uv across 0..1.
    Mesh* Banner(int n, float spacing, bool normals = true)
    {
        std::vector<Vector3f> positions;
        std::vector<Vector3f> facing;
        std::vector<Vector2f> uv;
        std::vector<uint32_t> indices;
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column)
            {
                positions.push_back(Vector3f(column * spacing, -row * spacing, 0.0f));
                facing.push_back(Vector3f(0, 0, 1));
                uv.push_back(Vector2f(column / float(n - 1), row / float(n - 1)));
            }
        for (int row = 0; row + 1 < n; ++row)
            for (int column = 0; column + 1 < n; ++column)
            {
                const uint32_t a = row * n + column, b = a + 1, c = a + n, d = c + 1;
                indices.insert(indices.end(), {a, b, c, b, d, c});
            }
        Mesh* mesh = MeshOf(positions, indices);
        if (normals)
            mesh->SetNormals(facing.data(), static_cast<uint32_t>(facing.size()));
        mesh->SetUv(0, uv.data(), static_cast<uint32_t>(uv.size()));
        return mesh;
    }

    // A quad's four corners, then copies of two of them for the second triangle: the welded mesh
    // has four points.
    Mesh* SplitQuad(bool sameUv)
    {
        Mesh* mesh = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}, {0, -1, 0}}, {0, 1, 2, 4, 3, 5});
        const Vector2f uv[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {sameUv ? 1.0f : 0.5f, 0}, {0, 1}};
        mesh->SetUv(0, uv, 6);
        const Vector3f normals[6] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh->SetNormals(normals, 6);
        return mesh;
    }

    // A cloth on a new inactive game object at the position, activated once its settings are in.
    InteractiveCloth* ClothOf(Mesh* mesh, const Vector3f& position = Vector3f(),
                              const std::function<void(InteractiveCloth&)>& configure = nullptr)
    {
        Orvun::GameObject& gameObject = Make("Cloth", position);
        gameObject.Deactivate(kDeactivateNormal);
        InteractiveCloth* cloth = Add<InteractiveCloth>(gameObject);
        if (configure)
            configure(*cloth);
        // Setting the mesh creates the kit cloth at once, with the settings made so far.
        cloth->SetMesh(mesh ? mesh->GetInstanceID() : 0);
        gameObject.Activate();
        return cloth;
    }

    BoxCollider* Post(const Vector3f& position, const Vector3f& size = Vector3f(0.1f, 0.1f, 0.1f))
    {
        BoxCollider* box = MakeCollider<BoxCollider>("Post", position);
        box->SetSize(size);
        return box;
    }

    // The player loop's fixed steps: behaviours first, then the physics step and its fetch.
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            GetFixedBehaviourManager()->Update();
            m_Manager->FixedUpdate();
        }
    }

    float LowestY(const Cloth& cloth) const
    {
        float lowest = 1e9f;
        for (uint32_t i = 0; i < cloth.GetKitVertexCount(); ++i)
            lowest = std::min(lowest, cloth.GetSimulationPositions()[i].y);
        return lowest;
    }
};

