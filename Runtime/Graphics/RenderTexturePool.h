#pragma once
// The engine's one pool of short-lived render textures. A request is served by the oldest free
// texture that matches it exactly, else by a new one; textures given back stay created and are
// destroyed once idle for more than the eviction age (the player loop evicts every frame). Free
// entries and the in-use set refer to textures by instance ID, so a texture destroyed elsewhere
// is skipped, never reached. Main thread only.

#include <cstdint>
#include <functional>
#include <list>
#include <set>

#include "Runtime/Core/Utilities/FixedBlockPool.h"
#include "Runtime/Loading/FixedBlockPoolAllocator.h"

class RenderTexture;

class RenderTexturePool
{
public:
    // Request options.
    enum
    {
        kCube = 1 << 0,
        kFromScript = 1 << 1,
        kDepthOption = 1 << 2,
    };
    // Colour-space requests.
    enum
    {
        kReadWriteDefault = 0,
        kReadWriteLinear = 1,
        kReadWriteSRGB = 2,
    };
    // A texture given back is destroyed in the player loop's 16th frame after.
    static constexpr int kIdleFrames = 15;

    RenderTexturePool();
    ~RenderTexturePool();
    RenderTexturePool(const RenderTexturePool&) = delete;
    RenderTexturePool& operator=(const RenderTexturePool&) = delete;

    // Null for a request no texture can satisfy; nothing is logged for those.
    RenderTexture* GetTemporary(int width, int height, int depthFormat, int colorFormat, uint32_t flags, int readWrite,
                                int antiAliasing);
    void ReleaseTemporary(RenderTexture* texture);
    // Advances the frame counter and destroys free textures older than maxAge passes.
    void ReleaseUnused(int maxAge);
    // Destroys every texture of the pool, handed out or free.
    void ReleaseAll();

    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetInUseCount() const { return m_InUse.size(); }
    // The blocks the containers' nodes come from.
    const FixedBlockPool& GetFreeNodePool() const { return m_FreeNodePool; }
    const FixedBlockPool& GetInUseNodePool() const { return m_InUseNodePool; }

    static void Create();
    static void Destroy();

private:
    struct FreeEntry
    {
        int releaseStamp;
        int instanceID;
    };
    // The node layouts of the two containers, so that each block holds exactly one node.
    struct FreeNodeLayout
    {
        void* links[2];
        FreeEntry value;
    };
    struct InUseNodeLayout
    {
        int color;
        void* links[3];
        int value;
    };

    RenderTexture* TakeFree(int width, int height, int depthFormat, int colorFormat, int dimension, bool sRGB,
                            int antiAliasing, uint32_t flags);
    RenderTexture* MakeNew(int width, int height, int depthFormat, int colorFormat, int dimension, bool sRGB,
                           int antiAliasing, uint32_t flags);

    FixedBlockPool m_FreeNodePool;
    FixedBlockPool m_InUseNodePool;
    std::list<FreeEntry, FixedBlockPoolAllocator<FreeEntry>> m_Free;
    std::set<int, std::less<int>, FixedBlockPoolAllocator<int>> m_InUse;
    int m_CreatedCount = 0;
    int m_FrameCounter = 0;
};

// Null before Create and after Destroy.
RenderTexturePool* GetRenderTexturePool();
