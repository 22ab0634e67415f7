#pragma once
// Collects the renderer subsets the render loop draws and hands runs of batchable ones to the
// batch drawer of their renderer kind; anything else is drawn at once.

#include <cstddef>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"

class VertexChannelBindings;

enum BatchRendererKind
{
    kBatchRendererNone = 0,
    kBatchRendererMesh = 1,
    kBatchRendererSprite = 4,
    kBatchRendererParticleSystem = 8,
};

// What the batcher needs of a scene renderer.
class BatchableRenderer
{
public:
    // A particle system drawn in this render mode renders meshes of its own and never joins a batch.
    static constexpr int kParticleMeshRenderMode = 4;

    virtual ~BatchableRenderer() = default;
    virtual BatchRendererKind GetBatchRendererKind() const = 0;
    // Only particle systems have one.
    virtual int GetRenderMode() const { return 0; }
    // Draws one subset with the current world matrix.
    virtual void Render(int subsetIndex, const VertexChannelBindings& bindings) = 0;
};

class RenderBatcher
{
public:
    struct Entry
    {
        Matrix4x4f matrix;
        BatchableRenderer* renderer;
        int subsetIndex;
        int transformType;
    };

    typedef void (*BatchDrawFunction)(const Entry* entries, size_t count, const VertexChannelBindings& bindings);
    // The batch drawers of the mesh, sprite and particle renderers.
    struct BatchDrawers
    {
        BatchDrawFunction meshes;
        BatchDrawFunction sprites;
        BatchDrawFunction particles;
    };

    explicit RenderBatcher(const BatchDrawers& drawers);
    // Draws what is still collected.
    ~RenderBatcher();
    RenderBatcher(const RenderBatcher&) = delete;
    RenderBatcher& operator=(const RenderBatcher&) = delete;

    void Add(BatchableRenderer* renderer, int subsetIndex, const VertexChannelBindings* bindings,
             const Matrix4x4f& matrix, int transformType);
    void Flush();

    size_t GetPendingCount() const { return m_Entries.size(); }

private:
    BatchDrawFunction DrawerForKind(BatchRendererKind kind) const;

    BatchDrawers m_Drawers;
    std::vector<Entry> m_Entries;
    const VertexChannelBindings* m_Bindings = nullptr;
    BatchRendererKind m_Kind = kBatchRendererNone;
};
