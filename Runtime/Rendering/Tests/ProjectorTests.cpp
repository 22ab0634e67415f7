// Projectors: the repair of their settings, the queue they draw at, the matrices the shader gets
// and which receivers and material slots they draw, on the recording device.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Projector.h"
#include "Runtime/Shaders/Material.h"

using Orvun::Material;

namespace
{
// A receiver that keeps the sub-meshes it was asked to draw.
class ReceiverNode : public TestRenderNode
{
public:
    // The materials are kept as plain pointers that the node does not delete; their order is the
    // slot order, and their count is what MaterialCount answers.
    ReceiverNode(const AABB& bounds, int layer, std::vector<Material*> materials)
        : TestRenderNode("receiver", bounds, layer), m_Materials(std::move(materials))
    {
    }
    // Only the subset index is kept, in call order, so a test sees both which slots were drawn and
    // how the passes were interleaved.
    void Render(int subset, const VertexChannelBindings&) override { m_Drawn.push_back(subset); }
    int MaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Material> MaterialAt(int index) const override { return PPtr<Material>(m_Materials[size_t(index)]); }
    // Offset by 10 so that a slot number passed by mistake shows up: slot 2 must arrive in Render
    // as 12, not as 2.
    int SubsetIndexForMaterial(int index) const override { return 10 + index; }

    std::vector<Material*> m_Materials;
    std::vector<int> m_Drawn;
};

// Multiplies the matrix by the point as a column with w = 1. There is no division by w here, so
// callers divide themselves for the projector matrix and read x directly for the distance and clip
// matrices.
Vector4f Apply(const Matrix4x4f& m, const Vector3f& p)
{
    Vector4f out;
    // Each row fills one component by indexing from x, which relies on the vector's four floats
    // lying next to each other in x, y, z, w order.
    for (int row = 0; row < 4; ++row)
        (&out.x)[row] = m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
    return out;
}

class ProjectorTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // This fixture's m_Device hides the inherited one, so the base's must be named in full. It
        // is set only after the base SetUp, and the cast holds as long as the fixture runs on the
        // recording device.
        m_Device = static_cast<RecordingGfxDevice*>(ShaderRuntimeRenderingTest::m_Device);
        // No tags at all: the shader falls in the opaque geometry queue and does not ignore
        // projectors, which makes it the neutral material for receivers and projectors alike.
        m_Plain = MaterialOf("Shader \"Plain\" { SubShader { Pass { } } }");
    }
    Material* MaterialOf(const char* source) { return Material::CreateWithShader(MakeShader(source), 0); }

    // On an active game object at the origin looking down +z.
    Projector& NewProjector(Material* material)
    {
        Orvun::GameObject& owner = NewGameObject("projector");
        Projector& projector = *static_cast<Projector*>(AddComponent(owner, Projector::kClassID));
        // The material goes in before the object is activated, so the projector has its queue's
        // source in place when it becomes a render object.
        projector.SetMaterial(material);
        owner.Activate();
        return projector;
    }
    int QueueOf(const Projector& projector)
    {
        // -1 stands for "not registered"; it cannot be confused with the queues expected here,
        // which are all positive.
        int queue = -1;
        for (const auto& object : GetCameraRegistry().GetRenderObjects())
            if (object.second == &projector)
                queue = object.first;
        return queue;
    }
    // The receiver's draws when the projector renders the camera's results with it alone visible.
    std::vector<int> Project(Projector& projector, ReceiverNode& receiver, Camera& camera,
                             int replacementShader = 0)
    {
        // RenderRenderable is given only the cull results, so the camera reaches the projector
        // through the registry and has to be made current first.
        GetCameraRegistry().SetCurrentCamera(&camera);
        CullResults results;
        results.replacementShader = replacementShader;
        VisibleNode node;
        node.worldMatrix = Matrix4x4f::identity;
        node.worldAABB = receiver.GetWorldAABB();
        node.renderer = &receiver;
        results.nodes.push_back(node);
        // The receiver is reused from call to call; without this, draws of an earlier projection
        // would count towards this one.
        receiver.m_Drawn.clear();
        projector.RenderRenderable(results);
        return receiver.m_Drawn;
    }

    RecordingGfxDevice* m_Device = nullptr;
    Material* m_Plain = nullptr;
};

TEST_F(ProjectorTest, DegenerateSettingsAreRepaired)
{
    // Settings as given, then as CheckConsistency must leave them.
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane, fov, aspect, size;
        float expectedNear, expectedFar, expectedFov, expectedAspect, expectedSize;
    };
    // A perspective near of 0 rises to 0.01, and a far plane too close moves 0.01 off the near
    // one: 0.02 in the first row. An orthographic near may be negative, and a far of 4.995 just
    // below a near of 5 stays on its side, at 4.99. Tiny angles, aspects and sizes grow to 1e-8
    // with their sign kept, while -0.0 becomes positive.
    const Case cases[] = {
        {false, 0, 0, 60, 1, 10, 0.01f, 0.02f, 60, 1, 10},
        {false, 5, 2, 0, -0.0f, 1e-9f, 5, 5.01f, 1e-8f, 1e-8f, 1e-8f},
        {true, 5, 5, 60, -1e-9f, -1e-12f, 5, 5.01f, 60, -1e-8f, -1e-8f},
        {true, 5, 4.995f, 60, 2, 3, 5, 4.99f, 60, 2, 3},
        {true, -3, 7, 60, 2, 3, -3, 7, 60, 2, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "near " << c.nearPlane << " far " << c.farPlane);
        Projector& projector = *Create<Projector>();
        projector.ResetDefaults();
        projector.SetOrthographic(c.orthographic);
        projector.SetNearClipPlane(c.nearPlane);
        projector.SetFarClipPlane(c.farPlane);
        projector.SetFieldOfView(c.fov);
        projector.SetAspectRatio(c.aspect);
        projector.SetOrthographicSize(c.size);
        // The setters store degenerate values as they come; the repair happens in this call, so it
        // must follow all of them.
        projector.CheckConsistency();
        // The float comparison is relative to the values' size, so it still tells 1e-8 from 0 or
        // from -1e-8, where a fixed tolerance like 1e-5 would not.
        EXPECT_FLOAT_EQ(c.expectedNear, projector.GetNearClipPlane());
        EXPECT_FLOAT_EQ(c.expectedFar, projector.GetFarClipPlane());
        EXPECT_FLOAT_EQ(c.expectedFov, projector.GetFieldOfView());
        EXPECT_FLOAT_EQ(c.expectedAspect, projector.GetAspectRatio());
        EXPECT_FLOAT_EQ(c.expectedSize, projector.GetOrthographicSize());
    }
}

TEST_F(ProjectorTest, TheOpaqueQueueDrawsAfterTheOpaqueGeometryAndOtherQueuesStay)
{
    Material* transparent = MaterialOf("Shader \"Late\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { } } }");
    struct Case
    {
        Material* material;
        int queue;
    };
    // A projector without a material is registered too, at the same 2501 as one with an opaque
    // shader: the first queue past the opaque range that ends at 2500. The transparent queue,
    // 3000, is left as it is.
    for (const Case& c : {Case{nullptr, 2501}, Case{m_Plain, 2501}, Case{transparent, 3000}})
    {
        Projector& projector = NewProjector(c.material);
        EXPECT_EQ(c.queue, QueueOf(projector));
        projector.SetEnabled(false);
        EXPECT_EQ(-1, QueueOf(projector)) << "disabled, it is no render object";
        projector.SetEnabled(true);
        EXPECT_EQ(c.queue, QueueOf(projector)) << "registered once, not twice";
        // The address is kept for comparison only; after the hierarchy is destroyed it must not be
        // dereferenced.
        const Renderable* gone = &projector;
        Orvun::DestroyGameObjectHierarchy(*projector.GetGameObject());
        for (const auto& object : GetCameraRegistry().GetRenderObjects())
            EXPECT_NE(gone, object.second);
    }
}

TEST_F(ProjectorTest, TheMatricesGiveTextureCoordinatesDistanceAndClipOfAPoint)
{
    Projector& projector = NewProjector(m_Plain);
    // At 90 degrees and aspect 1 the half width at depth z equals z, so a point with x = z lies on
    // the right edge, where u is 1.
    projector.SetFieldOfView(90.0f);
    projector.SetNearClipPlane(1.0f);
    projector.SetFarClipPlane(11.0f);
    ProjectorMatrices m;
    ASSERT_TRUE(projector.ComputeMatrices(m));
    struct Case
    {
        Vector3f point;
        float u, v, distance, clip;
    };
    // Distance is z over the far plane and clip is (z - near) / (far - near): at z = 6 that is
    // 6/11 and (6 - 1) / 10 = 0.5.
    const Case cases[] = {{{0, 0, 6}, 0.5f, 0.5f, 6.0f / 11, 0.5f},
                          {{5, 0, 5}, 1.0f, 0.5f, 5.0f / 11, 0.4f},
                          {{0, -2, 2}, 0.5f, 0.0f, 2.0f / 11, 0.1f},
                          {{0, 0, 11}, 0.5f, 0.5f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        const Vector4f t = Apply(m.projector, c.point);
        EXPECT_NEAR(c.u, t.x / t.w, 1e-5f) << c.point.z;
        EXPECT_NEAR(c.v, t.y / t.w, 1e-5f) << c.point.z;
        EXPECT_NEAR(c.distance, Apply(m.distance, c.point).x, 1e-5f);
        EXPECT_NEAR(c.clip, Apply(m.clip, c.point).x, 1e-5f);
    }

    // Turned and moved, without the transform's scale.
    Transform& transform = *projector.GetGameObject()->GetTransform();
    // A quarter turn about y points the projector along +x. The point at x = 16 is then 6 units
    // ahead on the axis, giving u = 0.5 and 6/11; if the scale of 3 counted, the distance would
    // differ.
    transform.SetPosition(Vector3f(10, 0, 0));
    transform.SetRotation(Quaternionf(0, 0.70710678f, 0, 0.70710678f));
    transform.SetLocalScale(Vector3f(3, 3, 3));
    ASSERT_TRUE(projector.ComputeMatrices(m));
    const Vector4f t = Apply(m.projector, Vector3f(16, 0, 0));
    EXPECT_NEAR(0.5f, t.x / t.w, 1e-5f);
    EXPECT_NEAR(6.0f / 11, Apply(m.distance, Vector3f(16, 0, 0)).x, 1e-5f);

    // The size is half the height and the aspect widens it: 2 up and 2 * 2 = 4 sideways, so (4, 2)
    // is the corner where u and v are both 1. The scale of 3 is still set and must not matter here
    // either.
    projector.SetOrthographic(true);
    projector.SetOrthographicSize(2.0f);
    projector.SetAspectRatio(2.0f);
    transform.SetRotation(Quaternionf::identity);
    transform.SetPosition(Vector3f::zero);
    ASSERT_TRUE(projector.ComputeMatrices(m));
    const Vector4f edge = Apply(m.projector, Vector3f(4, 2, 3));
    EXPECT_NEAR(1.0f, edge.x / edge.w, 1e-5f);
    EXPECT_NEAR(1.0f, edge.y / edge.w, 1e-5f);
}

TEST_F(ProjectorTest, ReceiversOfIgnoredLayersAndSlotsThatIgnoreProjectorsAreNotDrawn)
{
    Material* ignoring =
        MaterialOf("Shader \"Ignoring\" { SubShader { Tags { \"IgnoreProjector\" = \"True\" } Pass { } } }");
    Camera& camera = NewCamera("eye", 0.0f, Vector3f(0, 0, -5));
    Projector& projector = NewProjector(MaterialOf("Shader \"Blob\" { SubShader { Pass { } Pass { } } }"));
    // Layer 3 sets the receiver apart from the projector's own layer 0, so the ignore mask and the
    // camera's culling mask can be tested separately. The middle slot is the one to be skipped.
    ReceiverNode receiver(AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), 3, {m_Plain, ignoring, m_Plain});
    EXPECT_EQ((std::vector<int>{10, 12, 10, 12}), Project(projector, receiver, camera))
        << "each pass, every slot but the one that ignores projectors";
    // The matrix the draw left on the device, so this has to follow a projection that drew. The
    // point lies on the projector's axis, hence 0.5.
    const Matrix4x4f& uv = m_Device->GetBuiltinParamValues().GetMatrixParam(kShaderStoredMatProjector);
    const Vector4f centre = Apply(uv, Vector3f(0, 0, 5));
    EXPECT_NEAR(0.5f, centre.x / centre.w, 1e-5f);

    projector.SetIgnoreLayers(1u << 3);
    EXPECT_TRUE(Project(projector, receiver, camera).empty()) << "an ignored layer";
    // Ignoring some other layer brings all draws back: two slots times two passes.
    projector.SetIgnoreLayers(1u << 4);
    EXPECT_EQ(4u, Project(projector, receiver, camera).size());

    // On layer 0, which the mask in force does not ignore, so only its place behind the projector
    // keeps it from being drawn.
    ReceiverNode outside(AABB(Vector3f(0, 0, -50), Vector3f(1, 1, 1)), 0, {m_Plain});
    EXPECT_TRUE(Project(projector, outside, camera).empty()) << "behind the projector";
    EXPECT_TRUE(Project(projector, receiver, camera, 777).empty()) << "a replacement render";
    // Clears the bit of layer 0 only. The receiver's layer 3 is still seen, so it is the
    // projector's layer that stops the draw. The mask is not restored, which is why this check
    // comes last.
    camera.SetCullingMask(~1u);
    EXPECT_TRUE(Project(projector, receiver, camera).empty()) << "the projector's layer is not seen";
}

TEST_F(ProjectorTest, ZeroSettingsLeftByScriptsGiveNoProjectionThatFrame)
{
    Camera& camera = NewCamera("eye", 0.0f, Vector3f(0, 0, -5));
    Projector& projector = NewProjector(m_Plain);
    ReceiverNode receiver(AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), 0, {m_Plain});
    // The control: with sound settings this receiver is drawn once, so an empty result below comes
    // from the changed setting.
    ASSERT_EQ(1u, Project(projector, receiver, camera).size());
    struct Case
    {
        const char* what;
        std::function<void(Projector&)> set;
    };
    const Case cases[] = {
        {"aspect 0", [](Projector& p) { p.SetAspectRatio(0.0f); }},
        {"field of view 0", [](Projector& p) { p.SetFieldOfView(0.0f); }},
        {"near = far", [](Projector& p) { p.SetFarClipPlane(p.GetNearClipPlane()); }},
        {"near 0", [](Projector& p) { p.SetNearClipPlane(0.0f); }},
        {"orthographic size 0", [](Projector& p) {
             // The size takes effect only in orthographic mode, so the mode has to be switched for
             // the zero to reach the matrices.
             p.SetOrthographic(true);
             p.SetOrthographicSize(0.0f);
         }},
        {"aspect NaN", [](Projector& p) { p.SetAspectRatio(std::nanf("")); }},
    };
    for (const Case& c : cases)
    {
        // Undoes the previous case's setting. It also drops the material, which must be set again
        // or nothing would be drawn for the wrong reason.
        projector.ResetDefaults();
        projector.SetMaterial(m_Plain);
        c.set(projector);
        ProjectorMatrices m;
        // CheckConsistency is deliberately not called here, so the raw zero or NaN meets
        // ComputeMatrices, which must refuse it rather than divide by it.
        EXPECT_FALSE(projector.ComputeMatrices(m)) << c.what;
        EXPECT_TRUE(Project(projector, receiver, camera).empty()) << c.what;
    }
    projector.ResetDefaults();
    EXPECT_TRUE(Project(projector, receiver, camera).empty()) << "no material";
}
}  // namespace
