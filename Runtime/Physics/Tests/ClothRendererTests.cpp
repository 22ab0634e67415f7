// The cloth renderer on the recording device: what it uploads and draws, the channels it can and
// cannot give, its bounds in each layout, pausing while unseen, and drawing torn cloth.

#include "ClothFixture.h"
#include "Kits/Physics/NxCloth.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Physics/ClothRenderer.h"

namespace
{
// Runs each test with m_Device as the current graphics device, so what a renderer uploads and
// draws can be read back from the recording.
class ClothRendererTest : public ClothTest
{
protected:
    void SetUp() override
    {
        // The device becomes current before the base set-up runs, so whatever the base or a test
        // creates afterwards finds one in place.
        SetCurrentGfxDevice(&m_Device);
        ClothTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base tears down while the device is still current, and the
        // pointer is cleared last, before m_Device is destroyed with the fixture.
        ClothTest::TearDown();
        SetCurrentGfxDevice(nullptr);
    }

    // The renderer joins the cloth's own game object, which ClothOf has already activated by then.
    ClothRenderer* RendererOn(InteractiveCloth& cloth) { return Add<ClothRenderer>(*cloth.GetGameObject()); }

    static VertexChannelBindings Channels(std::initializer_list<std::pair<ShaderChannel, VertexComponent>> pairs)
    {
        VertexChannelBindings bindings;
        for (const auto& pair : pairs)
            bindings.Bind(pair.first, pair.second);
        return bindings;
    }
    // Binds normals as well as positions. The tests that use it look at draws, bounds and drawn
    // positions, not at the channel masks.
    static VertexChannelBindings Positions()
    {
        return Channels({{kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelNormal, kVertexCompNormal}});
    }

    // The cast holds because SetUp made a RecordingGfxDevice current. The pointer is dereferenced
    // at once, so the renderer must already have a vertex buffer.
    RecordingVBO& Buffer(ClothRenderer& renderer) { return *static_cast<RecordingVBO*>(renderer.GetVertexBuffer()); }

    RecordingGfxDevice m_Device;
};

TEST_F(ClothRendererTest, NothingIsDrawnWithoutClothVertices)
{
    Orvun::GameObject& bare = Make("Bare");
    ClothRenderer* renderer = Add<ClothRenderer>(bare);
    ASSERT_NE(renderer, nullptr);
    // Buffer() dereferences this pointer below, so a missing buffer has to stop the test here.
    ASSERT_NE(renderer->GetVertexBuffer(), nullptr);
    // The renderer brings its cloth, which has no mesh: no vertices, empty bounds at the origin.
    renderer->Render(0, Positions());
    EXPECT_TRUE(Buffer(*renderer).GetDraws().empty());
    renderer->RefreshWorldData();
    EXPECT_TRUE(renderer->GetClothBounds() == AABB());
}

TEST_F(ClothRendererTest, UploadsTheChannelsItHasAndDrawsEveryTriangle)
{
    // Nine vertices in rows at y 0, -1 and -2, and 2 x 2 squares of two triangles: 4 * 6 = 24
    // indices. Vertex 8 is the last one, starting at (2, -2, 0).
    Mesh* mesh = Banner(3, 1.0f);
    InteractiveCloth* cloth = ClothOf(mesh);
    ClothRenderer* renderer = RendererOn(*cloth);
    // The steps let vertex 8 fall below its starting y of -2, which tells simulated positions from
    // the mesh's own further down.
    Step(2);
    const VertexChannelBindings asked = Channels({{kShaderChannelVertex, kVertexCompVertex},
                                                  {kShaderChannelNormal, kVertexCompNormal},
                                                  {kShaderChannelColor, kVertexCompColor},
                                                  {kShaderChannelTexCoord0, kVertexCompTexCoord0},
                                                  {kShaderChannelTexCoord1, kVertexCompTexCoord1}});
    renderer->Render(0, asked);
    RecordingVBO& vbo = Buffer(*renderer);
    ASSERT_EQ(vbo.GetDraws().size(), 1u);
    EXPECT_EQ(vbo.GetDraws()[0].indices.size(), 24u);
    EXPECT_EQ(vbo.GetDraws()[0].vertexCount, 9u);
    // The banner has uv but neither second uv nor colours: colours come out white.
    EXPECT_EQ(renderer->GetMissingChannels(), 1u << kShaderChannelTexCoord1);
    // One bit for each of the four asked channels that could be given; the fifth appears in the
    // missing mask instead.
    EXPECT_EQ(renderer->GetWrittenChannels(), 0x1u | 0x2u | 0x4u | 0x8u);
    EXPECT_EQ(vbo.GetVertexCount(), 9u);
    uint32_t stride = 0;
    const uint8_t* colors = vbo.GetChannelDataAndStride(kShaderChannelColor, stride);
    ASSERT_NE(colors, nullptr);
    // The channels are interleaved, so the stride is a whole vertex: position 12, normal 12,
    // colour 4 and one uv 8 make 36 bytes.
    EXPECT_EQ(stride, 12u + 12u + 4u + 8u);
    for (int i = 0; i < 9; ++i)
        for (int byte = 0; byte < 4; ++byte)
            EXPECT_EQ(colors[i * stride + byte], 255);
    // Positions are the simulated ones, in world space.
    const uint8_t* positions = vbo.GetChannelDataAndStride(kShaderChannelVertex, stride);
    Vector3f last;
    // Copied out byte by byte because the buffer is raw bytes; vertex 8 lies 8 * 36 = 288 bytes
    // after the first position.
    std::memcpy(&last, positions + 8 * stride, sizeof(last));
    EXPECT_EQ(last.y, cloth->GetSimulationPositions()[8].y);
    EXPECT_LT(last.y, -2.0f);

    // A mesh without uv: asking for them leaves the bit missing and writes the rest.
    InteractiveCloth* plain = ClothOf(MeshOf({{0, 0, 0}, {1, 0, 0}, {0, -1, 0}}, {0, 1, 2}));
    // This triangle has neither uv nor normals, and normals are not asked for, so the uv bit is
    // the one expected as missing.
    ClothRenderer* plainRenderer = RendererOn(*plain);
    Step(1);
    plainRenderer->Render(0, Channels({{kShaderChannelVertex, kVertexCompVertex},
                                       {kShaderChannelTexCoord0, kVertexCompTexCoord0}}));
    EXPECT_EQ(plainRenderer->GetMissingChannels(), 1u << kShaderChannelTexCoord0);
    EXPECT_EQ(plainRenderer->GetWrittenChannels(), 1u << kShaderChannelVertex);
}

TEST_F(ClothRendererTest, BoundsEncloseEveryDrawnVertexInEachLayout)
{
    for (bool separate : {false, true})
    {
        InteractiveCloth* cloth = ClothOf(SplitQuad(!separate), Vector3f(3, 4, 5));
        // SplitQuad(true) gives matching uv and the shared layout, SplitQuad(false) the separate
        // one. Without this check both rounds could run on the same layout unnoticed.
        ASSERT_EQ(cloth->HasSeparateRenderBuffers(), separate);
        ClothRenderer* renderer = RendererOn(*cloth);
        Step(20);
        renderer->Render(0, Positions());
        renderer->RefreshWorldData();
        const AABB& bounds = renderer->GetCachedWorldAABB();
        // The drawn vertices are already in world space. Any matrix but identity would apply the
        // object's offset (3, 4, 5) a second time.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(renderer->GetWorldMatrix().m_Data[i], Matrix4x4f::identity.m_Data[i]);
        const dynamic_array<Vector3f>& drawn = cloth->GetDrawnPositions();
        for (uint32_t i = 0; i < cloth->GetRenderVertexCount(); ++i)
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_GE(drawn[i][axis], bounds.GetMin()[axis] - 1e-5f) << separate << " vertex " << i;
                EXPECT_LE(drawn[i][axis], bounds.GetMax()[axis] + 1e-5f) << separate << " vertex " << i;
            }
        // The quad's lower edge starts at y 4 - 1 = 3, so a minimum under 3 has to come from
        // simulated positions rather than from where the mesh was placed.
        EXPECT_LT(bounds.GetMin().y, 3.0f) << "the bounds missed the fallen vertices";
    }
}

TEST_F(ClothRendererTest, AnUnseenClothSleepsUntilSeenWhenPausingIsOn)
{
    for (bool pausing : {true, false})
    {
        InteractiveCloth* cloth = ClothOf(Banner(3, 1.0f));
        ClothRenderer* renderer = RendererOn(*cloth);
        renderer->SetPauseWhenNotVisible(pausing);
        // Visibility is reported by hand, as no camera takes part in the test.
        renderer->NotifyBecameInvisible();
        EXPECT_EQ(cloth->GetKitCloth()->isSleeping(), pausing);
        const float before = cloth->GetSimulationPositions()[8].y;
        Step(5);
        // The comparison is exact on purpose: a sleeping cloth keeps the very same y, while one
        // that is not paused must have moved after five steps.
        EXPECT_EQ(cloth->GetSimulationPositions()[8].y == before, pausing);
        renderer->NotifyBecameVisible();
        EXPECT_FALSE(cloth->GetKitCloth()->isSleeping());
        // Holds with pausing off too: becoming visible must not take away a suspension that was
        // never added.
        EXPECT_EQ(cloth->GetSuspendCount(), 0);
    }
}

TEST_F(ClothRendererTest, TornClothInTheSeparateLayoutDrawsItsTornVertices)
{
    // A banner whose middle column is split in the mesh (two vertices, different uv): separate
    // buffers. Pulled hard at the bottom while pinned at the top, it tears.
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uv;
    std::vector<uint32_t> indices;
    const int n = 4;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
        {
            positions.push_back(Vector3f(column * 0.2f, -row * 0.2f, 0));
            uv.push_back(Vector2f(column / 3.0f, row / 3.0f));
        }
    // The grid fills 0 to 15, so the four seam copies are 16 to 19. They share the positions of
    // column 1 but have u 0.9 instead of 1/3, which keeps them apart for drawing.
    const uint32_t seam = static_cast<uint32_t>(positions.size());
    for (int row = 0; row < n; ++row)
    {
        positions.push_back(Vector3f(0.2f, -row * 0.2f, 0));
        uv.push_back(Vector2f(0.9f, row / 3.0f));
    }
    for (int row = 0; row + 1 < n; ++row)
        for (int column = 0; column + 1 < n; ++column)
        {
            uint32_t a = row * n + column, b = a + 1, c = a + n, d = c + 1;
            // In row 0 the square (1, 2, 5, 6) becomes (16, 2, 17, 6). b and d were worked out
            // before the swap and stay on column 2.
            if (column == 1)  // the right-hand squares of the seam use its copies
                a = seam + row, c = seam + row + 1;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    Mesh* mesh = MeshOf(positions, indices);
    mesh->SetUv(0, uv.data(), static_cast<uint32_t>(uv.size()));
    const std::vector<Vector3f> facing(positions.size(), Vector3f(0, 0, 1));
    mesh->SetNormals(facing.data(), static_cast<uint32_t>(facing.size()));
    // Spans x from -0.1 to 0.7 and y from -0.025 to 0.025, so it covers the top row at x 0 to 0.6
    // and leaves the next row, at y -0.2, free.
    BoxCollider* top = Post(Vector3f(0.3f, 0, 0), Vector3f(0.8f, 0.05f, 0.05f));
    InteractiveCloth* cloth = ClothOf(mesh, Vector3f(), [&](InteractiveCloth& c) {
        c.SetTearFactor(0.5f);
        c.SetAttachedColliders({ClothAttachment{top, false, false}});
    });
    ASSERT_TRUE(cloth->HasSeparateRenderBuffers());
    ClothRenderer* renderer = RendererOn(*cloth);
    for (int step = 0; step < 30 && !cloth->IsTorn(); ++step)
    {
        // The seam copies come after the grid, so welding leaves the grid's numbers alone and 12
        // to 15 are the bottom row. Positions are read again each step to follow the falling edge.
        for (int bottom = 12; bottom < 16; ++bottom)
            cloth->AddForceAtPosition(Vector3f(0, -3000, 0), cloth->GetSimulationPositions()[bottom], 0.05f, 0);
        Step(1);
    }
    ASSERT_TRUE(cloth->IsTorn());
    renderer->Render(0, Positions());
    RecordingVBO& vbo = Buffer(*renderer);
    ASSERT_EQ(vbo.GetDraws().size(), 1u);
    const RecordingVBO::Draw& draw = vbo.GetDraws().back();
    // The draw covers exactly the uploaded triangles, and those reach the torn vertices.
    EXPECT_EQ(draw.indices.size(), cloth->GetRenderIndexCount());
    EXPECT_EQ(draw.indices.size() % 3, 0u);
    EXPECT_EQ(draw.vertexCount, cloth->GetRenderVertexCount());
    const uint32_t meshVertices = static_cast<uint32_t>(positions.size());
    // The mesh has 16 + 4 = 20 vertices, so indices from 20 up belong to vertices that tearing
    // added.
    EXPECT_GT(cloth->GetRenderVertexCount(), meshVertices);
    bool reachesTorn = false;
    for (uint16_t index : draw.indices)
    {
        EXPECT_LT(index, cloth->GetRenderVertexCount());
        reachesTorn = reachesTorn || index >= meshVertices;
    }
    EXPECT_TRUE(reachesTorn) << "no drawn triangle uses a torn vertex";
    // A torn vertex is drawn where the simulation has it.
    for (uint32_t i = meshVertices; i < cloth->GetRenderVertexCount(); ++i)
        EXPECT_EQ(cloth->GetDrawnPositions()[i].y,
                  cloth->GetSimulationPositions()[cloth->GetVertexRemap()[i]].y);
}
}  // namespace
