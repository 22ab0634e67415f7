/*
 * Remembers which cursor was asked for, in one lazily made CursorState. SetCursor makes a request
 * current and caches it by device texture ID, while SetDefaultCursor replaces both the default and
 * the current cursor.
 */
#include "Runtime/Objects/CursorState.h"

#include <cmath>

namespace
{
// Hotspots closer than this to the cached one reuse its entry.
constexpr float kHotspotTolerance = 0.000001f;

CursorState* s_CursorState = nullptr;
}

void CursorState::SetDefaultCursor(int textureInstanceID, float hotspotX, float hotspotY)
{
    m_Default = CursorInfo{0, textureInstanceID, hotspotX, hotspotY};
    m_Current = m_Default;
    m_HasDefault = true;
}

void CursorState::SetCursor(int textureInstanceID, int deviceTextureID, float hotspotX, float hotspotY)
{
    std::map<int, CursorInfo>::iterator found = m_ByTexture.find(deviceTextureID);
    if (found != m_ByTexture.end())
    {
        // From 16 upward neighbouring floats lie about 0.0000019 apart, so there only an equal
        // hotspot passes this test.
        if (std::fabs(found->second.hotspotX - hotspotX) < kHotspotTolerance &&
            std::fabs(found->second.hotspotY - hotspotY) < kHotspotTolerance)
        {
            m_Current = found->second;
            return;
        }
        // emplace leaves an existing key untouched, so the entry with the old hotspot must go
        // first.
        m_ByTexture.erase(found);
    }
    CursorInfo info{0, textureInstanceID, hotspotX, hotspotY};
    m_ByTexture.emplace(deviceTextureID, info);
    m_Current = info;
}

CursorState& GetCursorState()
{
    if (!s_CursorState)
        s_CursorState = new CursorState();
    return *s_CursorState;
}

void DestroyCursorState()
{
    delete s_CursorState;
    s_CursorState = nullptr;
}
