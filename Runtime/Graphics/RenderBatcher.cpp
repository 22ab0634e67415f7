/*
 * Gathers consecutive draws that share one bindings pointer and one renderer kind, then hands the
 * run to that kind's drawer in a single call. Add either queues a draw or issues it at once, and
 * Flush empties the queue. The queue keeps plain renderer and bindings pointers, so both must stay
 * alive until the next Flush or the destructor, which also flushes.
 */
#include "Runtime/Graphics/RenderBatcher.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/VertexChannelBindings.h"

namespace
{
constexpr size_t kReservedEntries = 128;

void RenderNow(BatchableRenderer& renderer, int subsetIndex, const VertexChannelBindings& bindings,
               const Matrix4x4f& matrix, int transformType)
{
    CurrentGfxDevice()->SetWorldMatrixAndType(matrix, transformType);
    renderer.Render(subsetIndex, bindings);
}

bool KindJoinsBatches(const BatchableRenderer& renderer, BatchRendererKind kind)
{
    switch (kind)
    {
        case kBatchRendererMesh:
        case kBatchRendererSprite:
            return true;
        case kBatchRendererParticleSystem:
            return renderer.GetRenderMode() != BatchableRenderer::kParticleMeshRenderMode;
        default:
            return false;
    }
}
}

RenderBatcher::RenderBatcher(const BatchDrawers& drawers) : m_Drawers(drawers)
{
    m_Entries.reserve(kReservedEntries);
}

RenderBatcher::~RenderBatcher()
{
    Flush();
}

void RenderBatcher::Add(BatchableRenderer* renderer, int subsetIndex, const VertexChannelBindings* bindings,
                        const Matrix4x4f& matrix, int transformType)
{
    const BatchRendererKind kind = renderer->GetBatchRendererKind();
    // The flush has to come before the two assignments below, because it draws the old run with
    // the old bindings and kind. Mesh, mesh, sprite: the third Add submits the two meshes, then
    // starts a run of sprites.
    if (bindings != m_Bindings || kind != m_Kind)
        Flush();
    m_Bindings = bindings;
    m_Kind = kind;

    const GfxDevice& device = *CurrentGfxDevice();
    const bool batchingAllowed = !device.AnyTexGenReadsPosition() && !device.AnyTexGenReadsNormal();
    const bool readsPosition = (bindings->GetTargetMask() & (1u << kVertexCompVertex)) != 0;
    if (batchingAllowed && readsPosition && KindJoinsBatches(*renderer, kind))
        m_Entries.push_back(Entry{matrix, renderer, subsetIndex, transformType});
    else
        RenderNow(*renderer, subsetIndex, *bindings, matrix, transformType);
}

RenderBatcher::BatchDrawFunction RenderBatcher::DrawerForKind(BatchRendererKind kind) const
{
    switch (kind)
    {
        case kBatchRendererMesh:
            return m_Drawers.meshes;
        case kBatchRendererSprite:
            return m_Drawers.sprites;
        case kBatchRendererParticleSystem:
            return m_Drawers.particles;
        default:
            return nullptr;
    }
}

void RenderBatcher::Flush()
{
    // A run of one gains nothing from a batch drawer, so it takes the same path as an unbatched
    // draw.
    if (m_Entries.size() == 1)
    {
        const Entry& entry = m_Entries[0];
        RenderNow(*entry.renderer, entry.subsetIndex, *m_Bindings, entry.matrix, entry.transformType);
    }
    else if (m_Entries.size() > 1)
    {
        if (BatchDrawFunction draw = DrawerForKind(m_Kind))
        {
            draw(m_Entries.data(), m_Entries.size(), *m_Bindings);
        }
        else
        {
            ErrorString("No batch drawer is registered for this renderer kind; drawing its objects one by one");
            for (const Entry& entry : m_Entries)
                RenderNow(*entry.renderer, entry.subsetIndex, *m_Bindings, entry.matrix, entry.transformType);
        }
    }
    // Runs even for an empty queue. clear() keeps the reserved storage, and the null bindings make
    // the next Add start a new run.
    m_Entries.clear();
    m_Bindings = nullptr;
    m_Kind = kBatchRendererNone;
}
