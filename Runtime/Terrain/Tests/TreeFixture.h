/*
 * Builds the terrain, shaders and prefabs that the tree tests share, on top of TerrainTest. SetUp
 * starts the shader runtime on a device from MakeDevice, installs the script mapper and shapes the
 * terrain, after which a test can call the helpers. The usual order is MakeShader, a material from
 * it, MakePrefab, then UsePrefabs, which hands the prototypes to the database. Trees() reaches the
 * database of the one terrain in m_Terrain.
 */
#pragma once
// A terrain of 33 x 33 samples and size (64, 20, 64) whose surface rises along x, its user, and
// tree prefabs of a mesh with given bounds and a mesh renderer of given materials, over the
// recording device (or one a test makes) with the shader runtime.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "TerrainFixture.h"

using Orvun::Material;

// A derived fixture calls this SetUp first and this TearDown last, since the helpers need the
// mapper and the terrain made here.
class TreeDatabaseTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        AnnounceShaderClasses();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        TerrainTest::SetUp();
        // The lambda calls the virtual MakeDevice, so a derived fixture can supply its own device.
        m_Runtime.Start([this] { return MakeDevice(); });
        m_Mapper = &Install<ScriptMapper>(kScriptMapperSlot);
        m_Terrain = NewTerrain(33);
        Heightmap& heightmap = m_Terrain->GetHeightmap();
        heightmap.SetSize(Vector3f(64.0f, 20.0f, 64.0f));
        // A slope rising along x: the normalised surface height is x.
        std::vector<float> heights(33 * 33);
        // Samples are stored row by row. Dividing by 32, not 33, makes the last column exactly 1;
        // column 16 gets 0.5.
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                heights[static_cast<size_t>(y * 33 + x)] = x / 32.0f;
        heightmap.SetHeights(0, 0, 33, 33, heights.data(), false);
        m_User = &NewUser(*m_Terrain, "User");
        m_Log.Clear();
    }

    void TearDown() override
    {
        // The runtime stops in two halves around the base class: the shader part first, the rest
        // after the base has finished its own tear-down.
        m_Runtime.StopShaderLab();
        TerrainTest::TearDown();
        m_Runtime.Stop();
    }

    virtual GfxDevice* MakeDevice() { return new RecordingGfxDevice(); }

    TreeDatabase& Trees() { return m_Terrain->GetTreeDatabase(); }

    // The extra text goes inside the Shader block after the SubShader, where a Dependency line
    // belongs.
    Shader* MakeShader(const std::string& name, const std::string& properties, const std::string& after = "")
    {
        Shader* shader = Create<Shader>();
        shader->SetScriptText("Shader \"" + name + "\" { Properties { " + properties + " } SubShader { Pass { } } " +
                              after + " }");
        // Registered so that code looking for a shader by name finds it.
        m_Mapper->AddShader(ShaderReference(shader->GetInstanceID()), shader->GetName());
        return shader;
    }

    // A prefab of a mesh with bounds (centre, extent) and a mesh renderer of the materials.
    Orvun::GameObject& MakePrefab(const char* name, const std::vector<Material*>& materials,
                                  const AABB& bounds = AABB(Vector3f(0.5f, 2.0f, -0.25f), Vector3f(1.0f, 3.0f, 2.0f)))
    {
        Orvun::GameObject* prefab = Orvun::CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        Mesh* mesh = Create<Mesh>();
        // The mesh has no vertices; its box is set directly and is what the prepared sizes come
        // from.
        mesh->SetBounds(bounds);
        static_cast<MeshFilter*>(prefab->GetComponent(MeshFilter::kClassID))->SetSharedMeshObject(mesh);
        MeshRenderer* renderer = static_cast<MeshRenderer*>(prefab->GetComponent(MeshRenderer::kClassID));
        renderer->SetMaterialCount(static_cast<int>(materials.size()));
        // A null material becomes instance ID 0, which leaves that slot of the renderer empty.
        for (size_t i = 0; i < materials.size(); ++i)
            renderer->SetMaterial(PPtr<Material>(materials[i] ? materials[i]->GetInstanceID() : 0), static_cast<int>(i));
        return *prefab;
    }

    // The position in the list becomes the prototype index that trees refer to. A null entry is
    // kept as a prototype without prefab. Bend factors differ by slot: 0.5, 1.5 and so on.
    void UsePrefabs(const std::vector<Orvun::GameObject*>& prefabs)
    {
        std::vector<TreePrototype> prototypes(prefabs.size());
        for (size_t i = 0; i < prefabs.size(); ++i)
        {
            prototypes[i].prefab = PPtr<Orvun::GameObject>(prefabs[i]);
            prototypes[i].bendFactor = 0.5f + i;
        }
        Trees().SetTreePrototypes(prototypes);
    }

    // x, y and z are normalised terrain coordinates. AddTree replaces y by the surface height; a
    // tree pushed straight into the list keeps the y given here.
    static TreeInstance Tree(float x, float y, float z, int index)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, y, z);
        tree.widthScale = tree.heightScale = 1.0f;
        tree.index = index;
        return tree;
    }

    TestShaderRuntime m_Runtime;
    ScriptMapper* m_Mapper = nullptr;
    TerrainData* m_Terrain = nullptr;
    Orvun::GameObject* m_User = nullptr;
};
