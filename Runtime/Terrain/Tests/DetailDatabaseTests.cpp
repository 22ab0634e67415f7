#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "TerrainFixture.h"

class DetailPrototypeTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        AnnounceShaderClasses();
        TerrainTest::SetUp();
        m_Details = &NewTerrain()->GetDetailDatabase();
    }

    // A game object drawing a triangle mesh (with texture coordinates, without normals) through a
    // renderer of the given number of materials (without shaders, so without textures).
    Orvun::GameObject& MeshObject(int materials, bool withUvs = true)
    {
        Orvun::GameObject* object = Orvun::CreateGameObject("Stone", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        Mesh* mesh = Create<Mesh>();
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
        const Vector2f uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
        const uint32_t indices[3] = {0, 2, 1};
        mesh->SetVertices(positions, 3);
        if (withUvs)
            mesh->SetUv(0, uvs, 3);
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
        object->QueryComponent<MeshFilter>()->SetSharedMeshObject(mesh);
        auto* renderer = static_cast<MeshRenderer*>(object->GetComponent(MeshRenderer::kClassID));
        renderer->SetMaterialCount(materials);
        for (int i = 0; i < materials; ++i)
        {
            Orvun::Material* material = Create<Orvun::Material>();
            renderer->SetMaterial(PPtr<Orvun::Material>(material), i);
        }
        return *object;
    }

    DetailDatabase* m_Details = nullptr;
};

TEST_F(DetailPrototypeTest, AQuadPrototypeTakesTheBuiltInQuadWithItsUvsInTheAtlas)
{
    DetailPrototype quad;
    quad.prototypeTexture = PPtr<Texture2D>(Solid(16, ColorRGBABytes(10, 200, 30, 255)));
    DetailPrototype other = quad;
    other.prototypeTexture = PPtr<Texture2D>(Solid(16, ColorRGBABytes(250, 0, 0, 255)));
    m_Details->GetDetailPrototypes() = {quad, other};
    ASSERT_TRUE(m_Details->ArePrototypesDirty());
    m_Details->UpdatePrototypesIfDirty();
    EXPECT_FALSE(m_Details->ArePrototypesDirty());

    const DetailPrototype& built = m_Details->GetDetailPrototypes()[0];
    ASSERT_EQ(built.vertices.size(), 4u);
    EXPECT_EQ(built.vertices[1], Vector3f(-0.5f, 1.0f, 0.0f));
    EXPECT_EQ(built.colors[0], ColorRGBABytes(160, 160, 160, 0));
    EXPECT_EQ(built.colors[2], ColorRGBABytes(255, 255, 255, 255));
    EXPECT_EQ(built.triangles, (std::vector<UInt16>{0, 1, 2, 2, 3, 0}));
    EXPECT_TRUE(built.normals.empty());

    Texture2D* atlas = m_Details->GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    // Each quad's corners name its own texture's colour in the atlas.
    for (int p = 0; p < 2; ++p)
    {
        SCOPED_TRACE(p);
        const DetailPrototype& prototype = m_Details->GetDetailPrototypes()[p];
        const Vector2f middle = (prototype.uvs[0] + prototype.uvs[2]) * 0.5f;
        EXPECT_LT(prototype.uvs[2].x - prototype.uvs[0].x, 1.0f);
        std::vector<ColorRGBABytes> pixels(static_cast<size_t>(atlas->ImageWidth()) * atlas->ImageHeight());
        atlas->GetPixels32(0, pixels.data());
        const ColorRGBABytes texel = pixels[static_cast<size_t>(middle.y * atlas->ImageHeight()) * atlas->ImageWidth() +
                                            static_cast<size_t>(middle.x * atlas->ImageWidth())];
        EXPECT_EQ(texel.r, p == 0 ? 10 : 250);
    }
    // A second refresh repacks the same atlas.
    m_Details->RefreshPrototypes();
    EXPECT_EQ(m_Details->GetAtlasTexture(), atlas);
}

TEST_F(DetailPrototypeTest, AMeshPrototypeTakesItsMeshOnlyWhenEveryPartIsThere)
{
    DetailPrototype stone;
    stone.usePrototypeMesh = 1;
    stone.prototype = PPtr<Orvun::GameObject>(&MeshObject(1));
    DetailPrototype twoMaterials = stone;
    twoMaterials.prototype = PPtr<Orvun::GameObject>(&MeshObject(2));
    DetailPrototype noUvs = stone;
    noUvs.prototype = PPtr<Orvun::GameObject>(&MeshObject(1, false));
    DetailPrototype noObject = stone;
    noObject.prototype = PPtr<Orvun::GameObject>();
    DetailPrototype quadWithoutTexture;
    m_Details->GetDetailPrototypes() = {stone, twoMaterials, noUvs, noObject, quadWithoutTexture};
    // A prototype that drew before and now lacks a part draws nothing, its normals kept.
    for (size_t i = 1; i < 5; ++i)
    {
        m_Details->GetDetailPrototypes()[i].vertices = {Vector3f(9, 9, 9)};
        m_Details->GetDetailPrototypes()[i].normals = {Vector3f(0, 0, 1)};
    }
    m_Details->RefreshPrototypes();

    const DetailPrototype& built = m_Details->GetDetailPrototypes()[0];
    EXPECT_EQ(built.vertices, (std::vector<Vector3f>{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}));
    EXPECT_EQ(built.triangles, (std::vector<UInt16>{0, 2, 1}));
    // No normals in the mesh: up; no colours: white.
    EXPECT_EQ(built.normals, std::vector<Vector3f>(3, Vector3f(0, 1, 0)));
    EXPECT_EQ(built.colors, std::vector<ColorRGBABytes>(3, ColorRGBABytes(255, 255, 255, 255)));
    // Without a texture its place in the atlas is empty.
    EXPECT_EQ(built.uvs, std::vector<Vector2f>(3, Vector2f(0, 0)));
    for (size_t i = 1; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const DetailPrototype& nothing = m_Details->GetDetailPrototypes()[i];
        EXPECT_TRUE(nothing.vertices.empty());
        EXPECT_TRUE(nothing.triangles.empty());
        EXPECT_EQ(nothing.normals.size(), 1u);
    }
    for (const auto& entry : m_Log.Entries())
        ADD_FAILURE() << entry.text;
}
