/*
 * Paints the splash image, the panels and the activity indicator in software onto an RGBA picture.
 * The setters only record state in points; Composite turns it into pixels with the scale at
 * drawing time, so a change shows in the next picture. The three drawing steps run back to front
 * and mix their colours in through Blend. The indicator's phase comes from the clock last given to
 * SetTime, so nothing turns unless that is kept up to date.
 */
#include "Kits/Host/RootView.h"

#include <algorithm>
#include <cmath>

namespace
{
// The platform's indicator: twelve round-ended spokes, the leading one opaque and each one behind
// it fainter, stepping one spoke on twelve times a second. Sizes in points.
struct IndicatorLook
{
    float innerRadius;
    float outerRadius;
    float spokeWidth;
    uint8_t grey;
};
constexpr IndicatorLook kLarge = {8.5f, 17.0f, 4.0f, 255};
constexpr IndicatorLook kWhite = {4.5f, 9.0f, 2.5f, 255};
constexpr IndicatorLook kGrey = {4.5f, 9.0f, 2.5f, 128};
constexpr int kSpokes = 12;
constexpr float kFaintestSpoke = 0.25f;

// Any style other than 0 and 2 falls to the white look, including the initial -1.
const IndicatorLook& LookOf(int style)
{
    return style == 0 ? kLarge : style == 2 ? kGrey : kWhite;
}

// Mixes the three colour bytes and leaves the picture's alpha byte alone, so an opaque picture
// stays opaque.
void Blend(uint8_t* pixel, const uint8_t colour[3], float alpha)
{
    for (int c = 0; c < 3; ++c)
        pixel[c] = static_cast<uint8_t>(std::lround(colour[c] * alpha + pixel[c] * (1.0f - alpha)));
}

// Distance from a point to the segment from a to b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}
}  // namespace

void RootView::SetBounds(float width, float height)
{
    m_Width = width;
    m_Height = height;
}

void RootView::ShowActivityIndicator(int style, float centreX, float centreY)
{
    m_IndicatorShown = true;
    m_IndicatorStyle = style;
    m_IndicatorX = centreX;
    m_IndicatorY = centreY;
    // Taken from the last SetTime, so the clock should be current before this call. Showing it
    // again restarts the turn.
    m_IndicatorShownAt = m_Time;
}

void RootView::Composite(RgbaImage& picture) const
{
    if (picture.width <= 0 || picture.height <= 0)
        return;
    DrawImage(picture);
    DrawPanels(picture);
    DrawIndicator(picture);
}

RgbaImage RootView::DrawOverBlack() const
{
    RgbaImage picture;
    // At least one pixel each way, so that bounds not yet set still give a valid picture.
    picture.width = std::max(1, static_cast<int>(std::lround(m_Width * m_Scale)));
    picture.height = std::max(1, static_cast<int>(std::lround(m_Height * m_Scale)));
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    for (size_t alpha = 3; alpha < picture.pixels.size(); alpha += 4)
        picture.pixels[alpha] = 255;
    Composite(picture);
    return picture;
}

// Stretched over the whole picture, each pixel taking the image pixel under its centre.
void RootView::DrawImage(RgbaImage& picture) const
{
    if (!HasImage())
        return;
    for (int y = 0; y < picture.height; ++y)
    {
        // Sampling at the centre keeps the index inside the image. For an image 2 rows high on a
        // picture of 4, rows 0 to 3 give 0.25, 0.75, 1.25 and 1.75, so image rows 0, 0, 1, 1.
        const int sy = static_cast<int>((y + 0.5) * m_Image.height / picture.height);
        for (int x = 0; x < picture.width; ++x)
        {
            const int sx = static_cast<int>((x + 0.5) * m_Image.width / picture.width);
            const uint8_t* source = m_Image.PixelAt(sx, sy);
            Blend(&picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4], source, source[3] / 255.0f);
        }
    }
}

// Pixels whose centres lie inside the panel's rectangle.
void RootView::DrawPanels(RgbaImage& picture) const
{
    for (const Panel& panel : m_Panels)
    {
        int x0 = 0, y0 = 0, x1 = picture.width, y1 = picture.height;
        if (!panel.fullScreen)
        {
            // Both edges are rounded, not the width, so panels sharing an edge meet without a gap
            // or overlap: at scale 2 an edge at 10.25 points is pixel 21 for both. Clamping to the
            // picture leaves an empty range for a panel outside it.
            x0 = std::max(x0, static_cast<int>(std::lround(panel.x * m_Scale)));
            y0 = std::max(y0, static_cast<int>(std::lround(panel.y * m_Scale)));
            x1 = std::min(x1, static_cast<int>(std::lround((panel.x + panel.width) * m_Scale)));
            y1 = std::min(y1, static_cast<int>(std::lround((panel.y + panel.height) * m_Scale)));
        }
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Blend(&picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4], panel.colour, 1.0f);
    }
}

void RootView::DrawIndicator(RgbaImage& picture) const
{
    if (!m_IndicatorShown)
        return;
    const IndicatorLook& look = LookOf(m_IndicatorStyle);
    const float inner = look.innerRadius * m_Scale, outer = look.outerRadius * m_Scale;
    const float halfWidth = look.spokeWidth * m_Scale * 0.5f;
    const float cx = m_IndicatorX * m_Scale, cy = m_IndicatorY * m_Scale;
    // The clock may stand before the start time, hence the floor at zero. After 1.25 seconds 15
    // steps have passed, so spoke 3 leads.
    const int leading = static_cast<int>(std::floor(std::max(0.0, m_Time - m_IndicatorShownAt) * kSpokes)) % kSpokes;
    const uint8_t colour[3] = {look.grey, look.grey, look.grey};
    // Covers the round cap beyond the outer radius and the soft edge, so the loops visit only
    // pixels the spokes can touch.
    const float reach = outer + halfWidth + 1.0f;
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - reach)));
    const int x1 = std::min(picture.width, static_cast<int>(std::ceil(cx + reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - reach)));
    const int y1 = std::min(picture.height, static_cast<int>(std::ceil(cy + reach)));
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            float alpha = 0.0f;
            for (int spoke = 0; spoke < kSpokes; ++spoke)
            {
                // Clockwise from twelve o'clock; y grows downwards.
                const float angle = spoke * 6.2831853f / kSpokes;
                const float ux = std::sin(angle), uy = -std::cos(angle);
                // Coverage falls from 1 to 0 across one pixel around the spoke's edge, which
                // smooths it. With a half width of 2, distances 1.5, 2 and 2.5 give 1, 0.5 and 0.
                const float cover =
                    std::clamp(halfWidth + 0.5f - SegmentDistance(px, py, ux * inner, uy * inner, ux * outer, uy * outer),
                               0.0f, 1.0f);
                // Adding kSpokes keeps the remainder from going negative. With spoke 1 leading,
                // spoke 11 is 2 behind and has strength 1 - 2 * 0.75 / 11, about 0.86; the one 11
                // behind gets 0.25.
                const int behind = (leading - spoke + kSpokes) % kSpokes;
                const float strength = 1.0f - behind * (1.0f - kFaintestSpoke) / (kSpokes - 1);
                // The strongest spoke wins rather than the sum, so overlapping ones do not
                // brighten each other.
                alpha = std::max(alpha, cover * strength);
            }
            if (alpha > 0.0f)
                Blend(&picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4], colour, alpha);
        }
    }
}
