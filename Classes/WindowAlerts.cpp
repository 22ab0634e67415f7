/*
 * Registers a display overlay that dims the frame and paints the front entry of the alert
 * service's shown list as a panel with text and buttons. Painting keeps no state: each call reads
 * the list again and lays the alert out for the current frame size. Nothing here handles input or
 * removes an alert.
 */
#include "Classes/WindowAlerts.h"

#include <algorithm>
#include <cmath>

#include "Kits/Host/Host.h"
#include "Runtime/Text/TextRaster.h"

namespace
{
constexpr std::array<uint8_t, 3> kShade = {0, 0, 0};
constexpr std::array<uint8_t, 3> kPanel = {236, 236, 240};
constexpr std::array<uint8_t, 3> kButton = {40, 110, 220};
constexpr std::array<uint8_t, 3> kMessageText = {20, 20, 24};
constexpr std::array<uint8_t, 3> kButtonText = {255, 255, 255};

// Blends the colour over the rectangle: 1 covers it.
void Fill(RgbaImage& frame, const AlertRect& rect, const std::array<uint8_t, 3>& colour, float cover)
{
    // Clips to the frame so the pixel index stays in range. With a frame 100 wide, x = -5.5 and
    // width 20 fill columns 0 to 13; a rectangle wholly outside gives an empty loop.
    const int x0 = std::max(0, static_cast<int>(rect.x)), y0 = std::max(0, static_cast<int>(rect.y));
    const int x1 = std::min(frame.width, static_cast<int>(rect.x + rect.width));
    const int y1 = std::min(frame.height, static_cast<int>(rect.y + rect.height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            uint8_t* pixel = &frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4];
            // The fourth byte of each pixel is left as it was. Black at cover 0.4 turns a channel
            // of 200 into 120.
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<uint8_t>(std::lround(colour[c] * cover + pixel[c] * (1 - cover)));
        }
}

void Paint(const AlertService& alerts, RgbaImage& frame)
{
    if (alerts.GetShown().empty())
        return;
    const AlertService::Alert& alert = alerts.GetShown().front();
    const AlertLayout layout = LayOutAlert(alert.buttons.size(), static_cast<float>(frame.width), static_cast<float>(frame.height));
    Fill(frame, {0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)}, kShade, 0.4f);
    Fill(frame, layout.panel, kPanel, 1);
    const int size = static_cast<int>(layout.textSize);
    // The line break is added only when both parts exist, so a lone title or message gets no blank
    // line.
    std::string text = alert.title.empty() ? alert.message : alert.message.empty() ? alert.title : alert.title + "\n" + alert.message;
    const std::vector<std::string> lines = WrapText(text, size, static_cast<int>(layout.message.width));
    const float lineHeight = size * 1.3f;
    // Centres the block of lines: at size 20 a line takes 26, so three lines start 39 above the
    // middle of the message area.
    const float top = layout.message.y + layout.message.height / 2 - lineHeight * static_cast<float>(lines.size()) / 2;
    for (size_t i = 0; i < lines.size(); ++i)
        DrawTextLine(frame, lines[i], size, layout.message.x + layout.message.width / 2,
                     top + lineHeight * (static_cast<float>(i) + 0.5f), kMessageText);
    for (size_t i = 0; i < layout.buttons.size(); ++i)
    {
        const AlertRect& button = layout.buttons[i];
        Fill(frame, button, kButton, 1);
        DrawTextLine(frame, alert.buttons[i], size, button.x + button.width / 2, button.y + button.height / 2, kButtonText);
    }
}
} // namespace

void ShowAlertsInWindow(Host& host)
{
    const AlertService& alerts = host.GetAlerts();
    // The overlay captures a reference, so the service must live as long as the display can call
    // it.
    host.GetDisplay().SetOverlay([&alerts](RgbaImage& frame) { Paint(alerts, frame); });
}
