#pragma once
// The views the shell lays over the rendering view in the main window: the splash image, the
// advert panels and the activity indicator, drawn in that order. They lie above the system framebuffer as the platform's views lie above its
// GL layer: the display draws them onto each picture it shows or saves, never into the framebuffer
// the engine draws to. Positions and sizes are in points; the screen's scale turns them into
// pixels. Main thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include "Kits/Host/RgbaImage.h"

class RootView
{
public:
    // The screen's pixels per point.
    void SetScale(float scale) { m_Scale = scale; }
    float GetScale() const { return m_Scale; }
    // The root view's size as the interface stands (sides swapped in landscape).
    void SetBounds(float width, float height);
    float GetBoundsWidth() const { return m_Width; }
    float GetBoundsHeight() const { return m_Height; }

    // The splash image, stretched over the root view; an empty picture removes it.
    void SetImage(RgbaImage image) { m_Image = std::move(image); }
    bool HasImage() const { return m_Image.width > 0 && m_Image.height > 0; }

    // Plain panels over the image (the advert stand-ins), in drawing order; a full-screen one
    // covers the whole picture whatever its rectangle.
    struct Panel
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        bool fullScreen = false;
        uint8_t colour[3] = {0, 0, 0};
    };
    void SetPanels(std::vector<Panel> panels) { m_Panels = std::move(panels); }
    const std::vector<Panel>& GetPanels() const { return m_Panels; }

    // The spinning activity indicator, centred on a point: style 0 large and white, 1 white, 2
    // grey (other styles draw as 1). It turns once a second from the time it is shown.
    void ShowActivityIndicator(int style, float centreX, float centreY);
    // Moves it (a layout pass) without restarting its turn.
    void SetActivityIndicatorCentre(float centreX, float centreY)
    {
        m_IndicatorX = centreX;
        m_IndicatorY = centreY;
    }
    void HideActivityIndicator() { m_IndicatorShown = false; }
    bool IsActivityIndicatorShown() const { return m_IndicatorShown; }
    int GetActivityIndicatorStyle() const { return m_IndicatorStyle; }
    float GetActivityIndicatorCentreX() const { return m_IndicatorX; }
    float GetActivityIndicatorCentreY() const { return m_IndicatorY; }

    // The host's clock, in seconds: the indicator's turn follows it.
    void SetTime(double seconds) { m_Time = seconds; }

    // Draws the views over a picture of the rendering view (top row first).
    void Composite(RgbaImage& picture) const;
    // The views over an opaque black view of the root's bounds: the window before the engine drew.
    RgbaImage DrawOverBlack() const;

private:
    void DrawImage(RgbaImage& picture) const;
    void DrawPanels(RgbaImage& picture) const;
    void DrawIndicator(RgbaImage& picture) const;

    float m_Scale = 1.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    RgbaImage m_Image;
    std::vector<Panel> m_Panels;
    bool m_IndicatorShown = false;
    int m_IndicatorStyle = -1;
    float m_IndicatorX = 0.0f;
    float m_IndicatorY = 0.0f;
    double m_IndicatorShownAt = 0.0;
    double m_Time = 0.0;
};
