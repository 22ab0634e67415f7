/*
 * These tests check how the render batcher groups subsets and when it draws them. A subset that
 * can be batched is held until a flush, which is triggered by a call, by an entry that does not
 * fit the held ones, or by the batcher's destruction. Two or more held entries go to the batch
 * drawer for their kind, while a lone one goes through the renderer's own draw call. Fake
 * renderers and drawers write to two file-wide lists, which are emptied before each test, and the
 * fixture's recording device must be current while anything is drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/RenderBatcher.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"

namespace
{
struct RenderCall
{
    const void* renderer;
    int subset;
    float worldX; // translation of the world matrix at the time of the draw
};
// Batch drawers are plain functions without an object to store results in, so what they record has
// to live at file scope.
std::vector<RenderCall> s_Rendered;

struct BatchCall
{
    int kind;
    std::vector<int> subsets;
};
std::vector<BatchCall> s_Batches;

// Stands in for a real renderer and notes each single draw. The kind and render mode are all the
// batcher can ask it for.
class FakeRenderer : public BatchableRenderer
{
public:
    FakeRenderer(BatchRendererKind kind, int renderMode = 0) : m_Kind(kind), m_RenderMode(renderMode) {}
    BatchRendererKind GetBatchRendererKind() const override { return m_Kind; }
    int GetRenderMode() const override { return m_RenderMode; }
    void Render(int subsetIndex, const VertexChannelBindings&) override
    {
        // Element 12 is the x translation, the same one that Translation sets. Reading it from the
        // device at draw time shows that the batcher set the world matrix before calling Render.
        s_Rendered.push_back(RenderCall{this, subsetIndex, CurrentGfxDevice()->GetWorldMatrix().m_Data[12]});
    }

private:
    BatchRendererKind m_Kind;
    int m_RenderMode;
};

// The drawer's parameters do not say which kind is drawn, so the kind is a template argument and
// each instance records its own.
template <int Kind>
void RecordBatch(const RenderBatcher::Entry* entries, size_t count, const VertexChannelBindings&)
{
    BatchCall call{Kind, {}};
    for (size_t i = 0; i < count; ++i)
        call.subsets.push_back(entries[i].subsetIndex);
    s_Batches.push_back(call);
}

// The order has to follow the fields of the struct: meshes, sprites, particle systems.
const RenderBatcher::BatchDrawers kDrawers = {RecordBatch<kBatchRendererMesh>, RecordBatch<kBatchRendererSprite>,
                                              RecordBatch<kBatchRendererParticleSystem>};

Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.m_Data[12] = x;
    return matrix;
}

class RenderBatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The device must be current before any draw, since the fake renderers read the matrix
        // from it. TearDown takes it away again because the device is destroyed with the fixture.
        SetCurrentGfxDevice(&device);
        s_Rendered.clear();
        s_Batches.clear();
        withPosition.Bind(kShaderChannelVertex, kVertexCompVertex);
        otherWithPosition.Bind(kShaderChannelVertex, kVertexCompVertex);
        withoutPosition.Bind(kShaderChannelNormal, kVertexCompNormal);
    }
    void TearDown() override { SetCurrentGfxDevice(nullptr); }

    RecordingGfxDevice device;
    VertexChannelBindings withPosition;
    VertexChannelBindings otherWithPosition;
    VertexChannelBindings withoutPosition;
    FakeRenderer meshA{kBatchRendererMesh};
    FakeRenderer meshB{kBatchRendererMesh};
    FakeRenderer sprite{kBatchRendererSprite};
};

TEST_F(RenderBatcherTest, BatchableSubsetsWaitForTheFlush)
{
    RenderBatcher batcher(kDrawers);
    batcher.Add(&meshA, 0, &withPosition, Translation(1), 0);
    batcher.Add(&meshB, 1, &withPosition, Translation(2), 0);
    EXPECT_EQ(2u, batcher.GetPendingCount());
    EXPECT_TRUE(s_Batches.empty());
    // Both entries share kind and bindings, so one drawer call receives them in the order they
    // were added, and neither renderer is asked to draw itself.
    batcher.Flush();
    ASSERT_EQ(1u, s_Batches.size());
    EXPECT_EQ(kBatchRendererMesh, s_Batches[0].kind);
    EXPECT_EQ((std::vector<int>{0, 1}), s_Batches[0].subsets);
    EXPECT_TRUE(s_Rendered.empty());
    EXPECT_EQ(0u, batcher.GetPendingCount());
}

TEST_F(RenderBatcherTest, ALoneSubsetIsRenderedWithItsMatrix)
{
    RenderBatcher batcher(kDrawers);
    // The odd negative scale flag mirrors the triangles' winding, so the flush also has to turn on
    // the device's backface flip before this single draw.
    batcher.Add(&meshA, 3, &withPosition, Translation(7), kTransformOddNegativeScale);
    batcher.Flush();
    EXPECT_TRUE(s_Batches.empty());
    ASSERT_EQ(1u, s_Rendered.size());
    EXPECT_EQ(&meshA, s_Rendered[0].renderer);
    EXPECT_EQ(3, s_Rendered[0].subset);
    EXPECT_EQ(7.0f, s_Rendered[0].worldX);
    EXPECT_TRUE(device.GetBackfaceFlip());
}

TEST_F(RenderBatcherTest, OtherBindingsOrKindFlushTheBatch)
{
    RenderBatcher batcher(kDrawers);
    batcher.Add(&meshA, 0, &withPosition, Translation(0), 0);
    batcher.Add(&meshB, 1, &withPosition, Translation(0), 0);
    // The two held meshes are drawn here as the first batch, before the sprite is stored. The last
    // mesh does not fit the sprites either, so they go out as the second batch and it is left
    // alone for the final flush, which renders it singly.
    batcher.Add(&sprite, 2, &withPosition, Translation(0), 0); // another kind
    batcher.Add(&sprite, 3, &withPosition, Translation(0), 0);
    batcher.Add(&meshA, 4, &otherWithPosition, Translation(5), 0); // other bindings
    batcher.Flush();
    ASSERT_EQ(2u, s_Batches.size());
    EXPECT_EQ((std::vector<int>{0, 1}), s_Batches[0].subsets);
    EXPECT_EQ(kBatchRendererSprite, s_Batches[1].kind);
    EXPECT_EQ((std::vector<int>{2, 3}), s_Batches[1].subsets);
    ASSERT_EQ(1u, s_Rendered.size());
    EXPECT_EQ(4, s_Rendered[0].subset);
    EXPECT_EQ(5.0f, s_Rendered[0].worldX);
}

TEST_F(RenderBatcherTest, SubsetsThatCannotBatchAreDrawnAtOnce)
{
    struct Case
    {
        const char* name;
        BatchRendererKind kind;
        int renderMode;
        bool position;
        bool texGenPosition;
        bool texGenNormal;
    };
    // One condition is enough to rule out batching. Texture generation that reads positions or
    // normals, a program without positions, particles in mesh mode and a further renderer kind are
    // tried separately.
    const Case cases[] = {
        {"texture generation reads positions", kBatchRendererMesh, 0, true, true, false},
        {"texture generation reads normals", kBatchRendererMesh, 0, true, false, true},
        {"program reads no position", kBatchRendererMesh, 0, false, false, false},
        {"particles drawn as meshes", kBatchRendererParticleSystem, BatchableRenderer::kParticleMeshRenderMode, true,
         false, false},
        {"another renderer kind", BatchRendererKind(2), 0, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lists are emptied only once per test by SetUp, so each pass of the loop has to do it
        // for the counts below to hold.
        s_Rendered.clear();
        s_Batches.clear();
        device.SetTexGenReads(c.texGenPosition, c.texGenNormal);
        FakeRenderer first(c.kind, c.renderMode);
        FakeRenderer second(c.kind, c.renderMode);
        RenderBatcher batcher(kDrawers);
        // The draw happens inside Add: the lists grow before any flush and nothing is left
        // pending.
        batcher.Add(&first, 0, c.position ? &withPosition : &withoutPosition, Translation(1), 0);
        EXPECT_EQ(1u, s_Rendered.size());
        batcher.Add(&second, 1, c.position ? &withPosition : &withoutPosition, Translation(2), 0);
        EXPECT_EQ(2u, s_Rendered.size());
        EXPECT_EQ(0u, batcher.GetPendingCount());
        batcher.Flush();
        EXPECT_TRUE(s_Batches.empty());
    }
}

TEST_F(RenderBatcherTest, ParticlesInOtherModesBatch)
{
    // The render modes differ and the two still share a batch, so the mode matters only when it is
    // the mesh one.
    FakeRenderer a(kBatchRendererParticleSystem, 0);
    FakeRenderer b(kBatchRendererParticleSystem, 1);
    RenderBatcher batcher(kDrawers);
    batcher.Add(&a, 0, &withPosition, Translation(0), 0);
    batcher.Add(&b, 0, &withPosition, Translation(0), 0);
    batcher.Flush();
    ASSERT_EQ(1u, s_Batches.size());
    EXPECT_EQ(kBatchRendererParticleSystem, s_Batches[0].kind);
}

TEST_F(RenderBatcherTest, WithoutADrawerTheObjectsAreDrawnOneByOne)
{
    LogCapture capture;
    // This is a copy, so removing the sprite drawer does not affect the table used by the other
    // tests.
    RenderBatcher::BatchDrawers noSprites = kDrawers;
    noSprites.sprites = nullptr;
    FakeRenderer other{kBatchRendererSprite};
    RenderBatcher batcher(noSprites);
    batcher.Add(&sprite, 0, &withPosition, Translation(1), 0);
    batcher.Add(&other, 1, &withPosition, Translation(2), 0);
    // The sprites are held as usual, and the missing drawer is noticed when they are flushed. Each
    // is then rendered with its own matrix, and the message appears once for the batch and not
    // once per sprite.
    batcher.Flush();
    EXPECT_TRUE(s_Batches.empty());
    ASSERT_EQ(2u, s_Rendered.size());
    EXPECT_EQ(1.0f, s_Rendered[0].worldX);
    EXPECT_EQ(2.0f, s_Rendered[1].worldX);
    EXPECT_EQ((std::vector<std::string>{
                  "No batch drawer is registered for this renderer kind; drawing its objects one by one"}),
              capture.Messages());
}

TEST_F(RenderBatcherTest, DestroyingTheBatcherDrawsWhatItHolds)
{
    {
        // The inner scope ends the batcher's life without a Flush call. Its destructor still uses
        // the renderers, the bindings and the current device, so all of these must outlive the
        // batcher, as the fixture's members do.
        RenderBatcher batcher(kDrawers);
        batcher.Add(&meshA, 0, &withPosition, Translation(0), 0);
        batcher.Add(&meshB, 1, &withPosition, Translation(0), 0);
    }
    EXPECT_EQ(1u, s_Batches.size());
}
}
