#pragma once
// The movie player's own controls, laid over the picture in points of the player's view. Full
// controls (style 2) put the stop control in a bar at the top, and play/pause with the movie's
// progress in a bar at the bottom; embedded controls (style 1) put all three in the bottom bar;
// style 0 shows none and takes no touch.

#include <vector>

#include "Kits/Host/MovieRenderer.h"

class MovieControls
{
public:
    enum class Control
    {
        kNone,
        kStop,
        kPlayPause,
    };
    struct Box
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    };

    static constexpr float kBarHeight = 44.0f;

    void Layout(int style, float width, float height);
    bool IsShown() const { return m_Style == 1 || m_Style == 2; }
    // The control under a point of the view, if any.
    Control HitTest(float x, float y) const;
    // Empty for a control the style does not show.
    Box GetBox(Control control) const;
    // The bars and controls at that scale; progress 0..1 of the movie.
    std::vector<MovieShape> Shapes(float pixelsPerPoint, bool paused, float progress) const;

private:
    int m_Style = 0;
    std::vector<Box> m_Bars;
    Box m_Stop;
    Box m_PlayPause;
    Box m_Track;
};
