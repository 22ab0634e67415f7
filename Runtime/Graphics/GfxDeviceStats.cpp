/*
 * Adds up draw and batch counts until they are reset, and derives the screen's memory use from its
 * size and byte sizes. The two halves share no state, so resetting the counters leaves the screen
 * figures alone.
 */
#include "Runtime/Graphics/GfxDeviceStats.h"

#include <algorithm>

GfxDeviceStats::GfxDeviceStats() : m_Counters(), m_Timing()
{
}

void GfxDeviceStats::ResetCounters()
{
    m_Counters = DrawCounters();
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBufferBytes, int frontBufferBytes,
                                     int depthBytes, int samples)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    if (backBufferBytes >= 0)
        m_BackBufferBytes = backBufferBytes;
    if (frontBufferBytes >= 0)
        m_FrontBufferBytes = frontBufferBytes;
    if (depthBytes >= 0)
        m_DepthBytes = depthBytes;
    if (samples >= 0)
        m_Samples = samples;
    const int64_t pixels = int64_t(width) * height;
    // Samples multiply the back buffer and depth but not the front buffer, and 0 samples counts as
    // one: 64 x 64 at 4 bytes each gives 4096 * (4 + 1 * 8) = 49152.
    m_ScreenBytes = pixels * (m_FrontBufferBytes + std::max(m_Samples, 1) * (m_BackBufferBytes + m_DepthBytes));
}

void GfxDeviceStats::AddDrawCall(uint32_t primitives, uint32_t vertices)
{
    m_Counters.drawCalls += 1;
    m_Counters.triangles += primitives;
    m_Counters.primitives += primitives;
    m_Counters.vertices += vertices;
}

void GfxDeviceStats::AddBatch(uint32_t drawCalls, uint32_t triangles, uint32_t vertices)
{
    m_Counters.batches += 1;
    m_Counters.batchedDrawCalls += drawCalls;
    m_Counters.batchedTriangles += triangles;
    m_Counters.batchedVertices += vertices;
}
