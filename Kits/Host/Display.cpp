/*
 * Ties together the context, framebuffer, window and frame pacer of one screen. Open builds them
 * in that order and undoes everything on a failure. Present reads the framebuffer back for a
 * window, or only informs the pacer when there is none.
 */
#include "Kits/Host/Display.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "Kits/Host/PngWriter.h"

namespace
{
// Rounds to the nearest point, but never below 1: 640 pixels at scale 2 are 320 points, and 1
// pixel at scale 16 is still 1.
int ToPoints(int pixels, float scale)
{
    const int points = static_cast<int>(std::lround(pixels / scale));
    return points < 1 ? 1 : points;
}
}

bool Display::Open(const Settings& settings, std::string& error)
{
    Close();
    // Written as a negation so that NaN is refused as well; ToPoints divides by this value.
    if (!(settings.scale > 0.0f))
    {
        error = "the screen scale must be above 0";
        return false;
    }
    if (!m_Context.Create(error) || !m_Framebuffer.Create(settings.width, settings.height, error))
    {
        Close();
        return false;
    }
    if (settings.window &&
        !m_Window.Open(settings.title, ToPoints(settings.width, settings.scale), ToPoints(settings.height, settings.scale),
                       error))
    {
        Close();
        return false;
    }
    m_Pacer.Open(m_Context.GetDisplay());
    m_Settings = settings;
    m_PresentCount = 0;
    return true;
}

void Display::Close()
{
    m_Window.Close();
    if (m_Context.IsCreated())
    {
        // The pacer and framebuffer are released with their own context current, before it is
        // destroyed.
        m_Context.MakeCurrent();
        m_Pacer.Close();
        m_Framebuffer.Destroy();
    }
    m_Context.Destroy();
}

bool Display::Resize(int width, int height, std::string& error, SystemFramebuffer::Format format)
{
    // On failure the settings and the window keep the old size.
    if (!m_Framebuffer.Create(width, height, error, format))
        return false;
    m_Settings.width = width;
    m_Settings.height = height;
    m_Window.Resize(ToPoints(width, m_Settings.scale), ToPoints(height, m_Settings.scale));
    return true;
}

bool Display::Present(std::string& error)
{
    ++m_PresentCount;
    if (!m_Window.IsOpen())
    {
        m_Pacer.FrameSubmitted();
        return true;
    }
    if (!m_Framebuffer.ReadPixels(m_PresentedFrame, error))
        return false;
    // The views go on first, so the overlay covers them.
    if (m_Views)
        m_Views->Composite(m_PresentedFrame);
    if (m_Overlay)
        m_Overlay(m_PresentedFrame);
    return m_Window.Show(m_PresentedFrame, error);
}

bool Display::ShowPicture(const RgbaImage& picture, std::string& error)
{
    return !m_Window.IsOpen() || m_Window.Show(picture, error);
}

bool Display::WriteScreenshot(const std::string& path, std::string& error)
{
    RgbaImage image;
    if (!m_Framebuffer.ReadPixels(image, error))
        return false;
    // A screen shows no alpha: what blending left in the buffer's alpha is not part of the picture.
    for (size_t alpha = 3; alpha < image.pixels.size(); alpha += 4)
        image.pixels[alpha] = 255;
    if (m_Views)
        m_Views->Composite(image);
    return PngWriter::Write(path, image, error);
}
