#pragma once
// What a level change and the destruction of the world at shut-down ask of the modules above
// loading: the time and quality managers, the shell's keyboard, video textures, rendering, text,
// particles, the unused-asset collection and the script runtime's collector. Each module fills
// its entries when it is created or registered; an empty entry is skipped.

class LoadAwakeQueue;

struct WorldServices
{
    // Before a single load destroys the old level.
    void (*hideOnScreenKeyboard)() = nullptr;
    void (*pauseVideoTextures)() = nullptr;

    // After a single load: the time manager's next frame stands still, the one after is nominal.
    void (*didLoadLevel)() = nullptr;
    // The current quality level again, without expensive changes.
    void (*applyQualitySettings)() = nullptr;

    // The clean-up after a level change.
    void (*unloadUnusedAssets)() = nullptr;  // with the managed-heap scan
    void (*clearTextCache)() = nullptr;      // also at shut-down
    void (*releaseIdleRenderTextures)(int frames) = nullptr;
    void (*invalidateDeviceState)() = nullptr;
    void (*collectManagedGarbage)() = nullptr;
    // One particle update begun and ended, the legacy particles and the renderer registrations.
    void (*updateParticlesAfterLoad)() = nullptr;

    // An additive load's lightmap settings join the current ones and are destroyed.
    void (*mergeLightmaps)(LoadAwakeQueue& queue) = nullptr;

    // Shut-down, under the instance-ID map lock.
    void (*releaseAllRenderTextures)() = nullptr;
    void (*forgetBlitRenderTextures)() = nullptr;
    void (*releaseMaterialSharedData)() = nullptr;
    void (*waitForScreenshotWriter)() = nullptr;
};

WorldServices& GetWorldServices();
