#pragma once
// A texture a terrain database makes for itself (the base map, the detail atlas). On the loading
// thread it is made without an instance ID and registered later on the main thread. Once
// registered, others may destroy it (unloading, a tool's teardown): it counts only while its ID
// still names it, and the owner destroys it only then.

class Texture2D;

class TerrainTexture
{
public:
    TerrainTexture() = default;
    ~TerrainTexture();
    TerrainTexture(const TerrainTexture&) = delete;
    TerrainTexture& operator=(const TerrainTexture&) = delete;

    Texture2D* Get() const;
    bool IsRegistered() const { return m_ID != 0; }
    // A new texture with its defaults, without an instance ID and without touching the device (any
    // thread); it replaces what was held without destroying it. Null when none can be made.
    Texture2D* MakeUnregistered();
    // A new registered texture (main thread), hide flags 13 and clamped.
    Texture2D* MakeRegistered();
    // Gives a texture made by MakeUnregistered its instance ID, hide flags 13 and clamping.
    void Register();

private:
    Texture2D* m_Texture = nullptr;
    int m_ID = 0;  // 0 until registered
};
