/*
 * Lays out a movie player's control bars, finds the button under a point and builds the coloured
 * triangles that draw them. Layout stores the boxes in points, and HitTest and Shapes both work
 * from those, so it has to run again whenever the style or size changes. Shapes scales to pixels
 * only as it emits vertices.
 */
#include "Kits/Host/MovieControls.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kBar[3] = {0.15f, 0.15f, 0.15f};
constexpr float kIcon[3] = {1.0f, 1.0f, 1.0f};
constexpr float kTrack[3] = {0.45f, 0.45f, 0.45f};
constexpr float kIconSide = 16.0f;
constexpr float kTrackHeight = 4.0f;
constexpr float kTrackGap = 8.0f;

MovieShape Shape(const float colour[3])
{
    MovieShape shape;
    std::copy(colour, colour + 3, shape.colour);
    return shape;
}

void AddRectangle(MovieShape& shape, const MovieControls::Box& box, float scale)
{
    const float left = box.x * scale;
    const float top = box.y * scale;
    const float right = (box.x + box.width) * scale;
    const float bottom = (box.y + box.height) * scale;
    // Two triangles share the diagonal from top right to bottom left. A box at 10, 20 of 30 by 40
    // with scale 2 spans 20 to 80 across and 40 to 120 down.
    shape.triangles.insert(shape.triangles.end(), {left, top, right, top, left, bottom, right, top, right, bottom, left, bottom});
}

// A box of that size centred in another.
MovieControls::Box Centred(const MovieControls::Box& in, float width, float height)
{
    return {in.x + (in.width - width) * 0.5f, in.y + (in.height - height) * 0.5f, width, height};
}
}  // namespace

void MovieControls::Layout(int style, float width, float height)
{
    m_Style = style;
    m_Bars.clear();
    // Emptied before the style is checked, so a hidden style keeps no boxes of an earlier layout.
    m_Stop = m_PlayPause = m_Track = Box();
    if (!IsShown())
        return;
    const Box bottom = {0.0f, height - kBarHeight, width, kBarHeight};
    m_Bars.push_back(bottom);
    m_PlayPause = {0.0f, bottom.y, kBarHeight, kBarHeight};
    float trackEnd = width - kTrackGap;
    // Style 2 moves the stop button to a bar at the top, letting the track run to a gap before the
    // right edge; otherwise the button takes the bottom bar's right end and the track stops at its
    // left side.
    if (style == 2)
    {
        const Box top = {0.0f, 0.0f, width, kBarHeight};
        m_Bars.push_back(top);
        m_Stop = {0.0f, 0.0f, kBarHeight, kBarHeight};
    }
    else
    {
        m_Stop = {width - kBarHeight, bottom.y, kBarHeight, kBarHeight};
        trackEnd = m_Stop.x;
    }
    const float trackStart = kBarHeight + kTrackGap;
    m_Track = {trackStart, bottom.y + (kBarHeight - kTrackHeight) * 0.5f, std::max(0.0f, trackEnd - trackStart),
               kTrackHeight};
}

MovieControls::Control MovieControls::HitTest(float x, float y) const
{
    if (!IsShown())
        return Control::kNone;
    // Stop is tested first, so it wins where a narrow view makes the two buttons overlap.
    if (m_Stop.Contains(x, y))
        return Control::kStop;
    if (m_PlayPause.Contains(x, y))
        return Control::kPlayPause;
    return Control::kNone;
}

MovieControls::Box MovieControls::GetBox(Control control) const
{
    switch (control)
    {
    case Control::kStop:
        return m_Stop;
    case Control::kPlayPause:
        return m_PlayPause;
    case Control::kNone:
        break;
    }
    return Box();
}

std::vector<MovieShape> MovieControls::Shapes(float pixelsPerPoint, bool paused, float progress) const
{
    std::vector<MovieShape> shapes;
    if (!IsShown())
        return shapes;
    MovieShape bars = Shape(kBar);
    for (const Box& bar : m_Bars)
        AddRectangle(bars, bar, pixelsPerPoint);
    shapes.push_back(bars);

    MovieShape track = Shape(kTrack);
    AddRectangle(track, m_Track, pixelsPerPoint);
    shapes.push_back(track);

    MovieShape icons = Shape(kIcon);
    Box played = m_Track;
    // std::clamp would let a NaN through, so a progress that is not finite counts as 0. With a
    // track 200 wide, 0.25 fills 50 and 1.5 fills all 200.
    played.width *= std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
    AddRectangle(icons, played, pixelsPerPoint);
    AddRectangle(icons, Centred(m_Stop, kIconSide, kIconSide), pixelsPerPoint);
    const Box icon = Centred(m_PlayPause, kIconSide, kIconSide);
    if (paused)
    {
        // A triangle pointing right: play.
        const float s = pixelsPerPoint;
        icons.triangles.insert(icons.triangles.end(), {icon.x * s, icon.y * s, (icon.x + icon.width) * s,
                                                       (icon.y + icon.height * 0.5f) * s, icon.x * s,
                                                       (icon.y + icon.height) * s});
    }
    else
    {
        // The pause sign fills the first and last thirds of the icon: at 16 wide, bars of about
        // 5.33 start at 0 and 10.67.
        const float bar = icon.width / 3.0f;
        AddRectangle(icons, {icon.x, icon.y, bar, icon.height}, pixelsPerPoint);
        AddRectangle(icons, {icon.x + 2.0f * bar, icon.y, bar, icon.height}, pixelsPerPoint);
    }
    // The icons come last so that, drawn in list order, the played part covers the track and the
    // buttons cover the bars.
    shapes.push_back(icons);
    return shapes;
}
