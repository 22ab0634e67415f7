/*
 * Routes each layer call by one null test: a screen given a display works on the display's
 * framebuffer, any other on its own m_OwnLayer. The layer that is made, returned and presented is
 * therefore the same one.
 */
#include "Kits/Host/Screen.h"

#include "Kits/Host/Display.h"

// A scale of zero or less becomes 1, because the bounds divide by it.
Screen::Screen(int widthPixels, int heightPixels, float scale, Display* mainDisplay)
    : m_WidthPixels(widthPixels), m_HeightPixels(heightPixels), m_Scale(scale > 0.0f ? scale : 1.0f), m_MainDisplay(mainDisplay)
{
}

bool Screen::CreateLayer(int width, int height, bool rgba8, std::string& error)
{
    SystemFramebuffer::Format format;
    format.rgba8 = rgba8;
    format.depthStencil = false;
    if (m_MainDisplay)
        return m_MainDisplay->Resize(width, height, error, format);
    return m_OwnLayer.Create(width, height, error, format);
}

void Screen::DestroyLayer()
{
    // The main screen's drawable lives as long as the display.
    if (!m_MainDisplay)
        m_OwnLayer.Destroy();
}

SystemFramebuffer& Screen::GetLayer()
{
    return m_MainDisplay ? m_MainDisplay->GetSystemFramebuffer() : m_OwnLayer;
}

bool Screen::Present(std::string& error)
{
    // Counts attempts, so a present that fails in the display still adds one.
    ++m_PresentCount;
    return m_MainDisplay ? m_MainDisplay->Present(error) : true;
}
