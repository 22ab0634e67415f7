#pragma once
// The cursor requests of scripts and player settings: the default cursor, the current cursor and
// the hotspot last used with each texture. Nothing in this engine displays a cursor.

#include <map>

struct CursorInfo
{
    int kind = 0;
    int textureID = 0;  // the texture's instance ID
    float hotspotX = 0.0f;
    float hotspotY = 0.0f;
};

class CursorState
{
public:
    // A texture is given by its instance ID and its graphics-device texture ID.
    void SetDefaultCursor(int textureInstanceID, float hotspotX, float hotspotY);
    void SetCursor(int textureInstanceID, int deviceTextureID, float hotspotX, float hotspotY);
    // A request without a texture returns to the default cursor.
    void SetCursorToDefault() { m_Current = m_Default; }

    const CursorInfo& GetDefault() const { return m_Default; }
    const CursorInfo& GetCurrent() const { return m_Current; }
    bool HasDefault() const { return m_HasDefault; }
    const std::map<int, CursorInfo>& GetCursorsByTexture() const { return m_ByTexture; }

private:
    CursorInfo m_Default;
    CursorInfo m_Current;
    bool m_HasDefault = false;
    std::map<int, CursorInfo> m_ByTexture;  // by device texture ID
};

// Made on first use.
CursorState& GetCursorState();
// At engine shut-down.
void DestroyCursorState();
