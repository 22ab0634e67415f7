// Drawing visible objects with a replacement shader on the recording device: which material finds
// which subshader through the tag, the drawing order and each matched pass drawn once per entry.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/ReplacementDraw.h"
#include "Runtime/Shaders/Material.h"

using Orvun::Material;

namespace
{
const char kOpaqueSource[] = "Shader \"Solid\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } }";
const char kGlassSource[] =
    "Shader \"Glass\" { SubShader { Tags { \"RenderType\" = \"Transparent\" } Pass { } } }";
const char kUntaggedSource[] = "Shader \"Plain\" { SubShader { Pass { } } }";
// Subshader 0 for "Opaque" with two passes, 1 for "TransparentCutout".
const char kReplacementSource[] =
    "Shader \"Replacement\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } Pass { } }"
    " SubShader { Tags { \"RenderType\" = \"TransparentCutout\" } Pass { } } }";

// Stands in for a renderer with one material. Each Render call appends the node's name to
// RenderLog(), so a name's count there is the number of passes drawn for it and its position is
// the drawing order.
class DrawnNode : public TestRenderNode
{
public:
    DrawnNode(const std::string& name, const Vector3f& centre, Material* material)
        : TestRenderNode(name, AABB(centre, Vector3f(0.5f, 0.5f, 0.5f))), m_Material(material)
    {
    }
    void Render(int, const VertexChannelBindings&) override { RenderLog().push_back(m_Name); }
    int MaterialCount() const override { return 1; }
    // The index is ignored because there is one material. The pointer is dereferenced for its
    // instance ID, so a node must be built with a non-null material.
    PPtr<Material> MaterialAt(int) const override { return PPtr<Material>(m_Material->GetInstanceID()); }

    Material* m_Material;
};

// Holds the replacement shader and the nodes to draw. m_Drawn owns the nodes while m_Nodes keeps
// raw pointers to them, both in the order of the Add calls, so index i means the same node in
// either list.
class ReplacementDrawTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        RenderLog().clear();
        m_Camera = &NewCamera("eye");
        // The draw functions are not handed a camera by most tests, so the one that distances are
        // measured from is made current here.
        GetCameraRegistry().SetCurrentCamera(m_Camera);
        m_Replacement = MakeShader(kReplacementSource);
    }
    void TearDown() override
    {
        // The visible nodes point into m_Drawn, so they go first, and both lists go before the
        // base fixture is taken down.
        m_Nodes.clear();
        m_Drawn.clear();
        RendererTest::TearDown();
    }

    // A node at the distance in front of the camera (which looks down +z).
    void Add(const char* name, float distance, const char* source)
    {
        Material* material = Material::CreateWithShader(MakeShader(source), 0);
        m_Drawn.emplace_back(new DrawnNode(name, Vector3f(0, 0, distance), material));
        VisibleNode node;
        node.renderer = m_Drawn.back().get();
        node.worldAABB = m_Drawn.back()->m_Bounds;
        node.worldMatrix = Matrix4x4f::identity;
        m_Nodes.push_back(node);
    }

    Camera* m_Camera = nullptr;
    Shader* m_Replacement = nullptr;
    std::vector<std::unique_ptr<DrawnNode>> m_Drawn;
    std::vector<VisibleNode> m_Nodes;
};

TEST_F(ReplacementDrawTest, AnEmptyTagDrawsEveryMaterialWithSubshaderZeroNearestFirst)
{
    // Added out of order on purpose: distances 20, 5 and 10 must come out as 5, 10, 20, whatever
    // the tag value of the material.
    Add("far", 20.0f, kGlassSource);
    Add("near", 5.0f, kUntaggedSource);
    Add("middle", 10.0f, kOpaqueSource);
    const std::vector<ReplacementDrawEntry> entries = ReplacementEntriesOfNodes(m_Nodes, *m_Replacement, "");
    ASSERT_EQ(3u, entries.size());
    for (const ReplacementDrawEntry& entry : entries)
        EXPECT_EQ(0, entry.subshader);
    DrawNodesWithReplacementShader(m_Nodes, *m_Replacement, "");
    // Subshader 0 has two passes: each entry is drawn twice in a row.
    EXPECT_EQ((std::vector<std::string>{"near", "near", "middle", "middle", "far", "far"}), RenderLog());
}

TEST_F(ReplacementDrawTest, ATagDrawsOnlyTheMaterialsWhoseValueTheReplacementOffers)
{
    // Only "solid" can match: "Transparent" is not among the replacement's values, and "plain" has
    // no RenderType at all. It is also the farthest, so being near does not help the others.
    Add("glass", 5.0f, kGlassSource);
    Add("plain", 6.0f, kUntaggedSource);
    Add("solid", 7.0f, kOpaqueSource);
    const std::vector<ReplacementDrawEntry> entries = ReplacementEntriesOfNodes(m_Nodes, *m_Replacement, "RenderType");
    ASSERT_EQ(1u, entries.size()) << "no value, or a value the replacement does not offer, gives no entry";
    EXPECT_EQ(m_Drawn[2]->m_Material, entries[0].material);
    EXPECT_EQ(0, entries[0].subshader);
    DrawNodesWithReplacementShader(m_Nodes, *m_Replacement, "RenderType");
    EXPECT_EQ((std::vector<std::string>{"solid", "solid"}), RenderLog());
}

// Records carry their own sort distance (larger is nearer); sorting layer and order come first.
TEST_F(ReplacementDrawTest, RecordsSortBySortingLayerThenNearestFirst)
{
    Add("a", 5.0f, kOpaqueSource);
    Add("b", 6.0f, kOpaqueSource);
    Add("c", 7.0f, kOpaqueSource);
    // The visible node points at the DrawnNode itself, so a key set after Add still counts when
    // the list is sorted.
    m_Drawn[0]->SetSortingKey(1); // sorting layer value 1
    RenderObjectList records(3);
    // By distance alone the order would be a (-1), c (-4), b (-9). Layer 1 moves a behind the
    // other two, which leaves c, b, a. The nodes' real distances 5, 6, 7 would give b before c, so
    // the result also shows that the record's value is used.
    const float distances[] = {-1.0f, -9.0f, -4.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        // Records point into m_Nodes, so the Add calls must come first: a growing vector would
        // move its elements.
        records[i].node = &m_Nodes[i];
        records[i].sortDistance = distances[i];
    }
    DrawWithReplacementShader(records, *m_Replacement, "");
    EXPECT_EQ((std::vector<std::string>{"c", "c", "b", "b", "a", "a"}), RenderLog());
}

TEST_F(ReplacementDrawTest, WithoutThePrePassNormalsBufferNothingIsCompleted)
{
    Add("solid", 5.0f, kOpaqueSource);
    m_Camera->SetDepthTextureMode(3);
    RenderObjectList records(1);
    records[0].node = &m_Nodes[0];
    // Both values of the flag are tried with null buffers. A completed depth texture would have
    // called Render and left "solid" in the log.
    for (bool prePassCall : {true, false})
        CompleteDepthTextures(*m_Camera, nullptr, nullptr, records, prePassCall);
    EXPECT_TRUE(RenderLog().empty());
}
} // namespace
