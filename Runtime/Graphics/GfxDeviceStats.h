#pragma once
// Per-frame drawing figures of the device and the screen figures they are read beside.

#include <cstdint>

class GfxDeviceStats
{
public:
    // Counters wrap silently; they are zeroed together by ResetCounters.
    struct DrawCounters
    {
        uint32_t renderTargetChanges;
        uint32_t bufferUploads;
        uint32_t bufferUploadBytes;
        uint32_t bufferUpdates;
        uint32_t bufferUpdateBytes;
        uint32_t drawCalls;
        uint32_t triangles;
        uint32_t primitives; // kept equal to the triangle count
        uint32_t vertices;
        uint32_t batches; // static and dynamic
        uint32_t batchedDrawCalls;
        uint32_t batchedTriangles;
        uint32_t batchedVertices;
        // Kept here for the render loop.
        uint32_t shadowCasters;
        uint64_t cameraRenderTicks;
        uint64_t cameraCullTicks;
    };

    // Bracket in which the engine measures its time; start in seconds.
    struct TimingWindow
    {
        double start;
        float total;
        bool active;
    };

    GfxDeviceStats();

    void ResetCounters();

    // Negative byte sizes and a negative sample count keep the stored values.
    void SetScreenParams(int width, int height, int backBufferBytes, int frontBufferBytes, int depthBytes,
                         int samples);

    DrawCounters& GetCounters() { return m_Counters; }
    const DrawCounters& GetCounters() const { return m_Counters; }
    TimingWindow& GetTiming() { return m_Timing; }
    const TimingWindow& GetTiming() const { return m_Timing; }

    // Draws and batches are counted, not timed: a clock read around each cost more than the
    // counting, and the camera's time is taken whole by the timing window.
    void AddDrawCall(uint32_t primitives, uint32_t vertices);
    void AddBatch(uint32_t drawCalls, uint32_t triangles, uint32_t vertices);

    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    int GetFrontBufferBytes() const { return m_FrontBufferBytes; }
    int GetBackBufferBytes() const { return m_BackBufferBytes; }
    int GetDepthBytes() const { return m_DepthBytes; }
    int GetAntiAliasingSamples() const { return m_Samples; }
    int64_t GetScreenBytes() const { return m_ScreenBytes; }

    // Render textures add their surfaces' bytes when they create them and subtract them on release.
    void ChangeRenderTextureBytes(int64_t delta) { m_RenderTextureBytes += delta; }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }

private:
    DrawCounters m_Counters;
    TimingWindow m_Timing;
    int m_ScreenWidth = 64;
    int m_ScreenHeight = 64;
    int m_FrontBufferBytes = 4;
    int m_BackBufferBytes = 4;
    int m_DepthBytes = 4;
    int m_Samples = 0;
    int64_t m_ScreenBytes = 49152;
    int64_t m_RenderTextureBytes = 0;
};
