/*
 * Holds the alerts and web views that are open and passes the user's actions on to them. Alerts
 * form a queue answered from the front, while web views form a stack whose last entry gets the
 * events. LayOutAlert keeps no state and only computes rectangles.
 */
#include "Kits/Host/DialogServices.h"

#include <algorithm>

bool AlertService::Touch(int buttonIndex)
{
    if (m_Shown.empty())
        return false;
    // The answer may show the next alert.
    Alert alert = std::move(m_Shown.front());
    // Removed before the answer runs, so the answer finds only the remaining alerts in the queue.
    m_Shown.pop_front();
    if (alert.answer)
        alert.answer(buttonIndex);
    return true;
}

AlertLayout LayOutAlert(size_t buttonCount, float width, float height)
{
    AlertLayout layout;
    layout.panel = {width * 0.1f, height * 0.275f, width * 0.8f, height * 0.45f};
    layout.textSize = std::min(width, height) * 0.045f;
    const AlertRect& panel = layout.panel;
    const float margin = panel.width * 0.04f;
    const float buttonHeight = panel.height * 0.25f;
    layout.message = {panel.x + margin, panel.y + margin, panel.width - 2 * margin, panel.height - buttonHeight - 3 * margin};
    // Counting no buttons as one avoids a division by zero. For a 1000 x 1000 picture the panel is
    // 800 wide with margins of 32, so two buttons are (800 - 96) / 2 = 352 wide.
    const size_t count = buttonCount > 0 ? buttonCount : 1;
    const float buttonWidth = (panel.width - margin * static_cast<float>(count + 1)) / static_cast<float>(count);
    for (size_t i = 0; i < buttonCount; ++i)
        layout.buttons.push_back({panel.x + margin + static_cast<float>(i) * (buttonWidth + margin),
                                  panel.y + panel.height - margin - buttonHeight, buttonWidth, buttonHeight});
    return layout;
}

int WebViewService::Open(const std::string& url, WebViewDelegate* delegate)
{
    m_Open.push_back({m_NextId, url, delegate});
    return m_NextId++;
}

void WebViewService::Close(int id)
{
    m_Open.erase(std::remove_if(m_Open.begin(), m_Open.end(), [id](const View& view) { return view.id == id; }),
                 m_Open.end());
}

bool WebViewService::Deliver(const ScenarioEvent& event)
{
    if (m_Open.empty())
        return false;
    // A copy, because Close below erases the element and a delegate may open or close views
    // itself.
    const View view = m_Open.back();
    switch (event.webPage)
    {
    case WebPageEvent::kLoaded:
        view.delegate->DidFinishLoad(event.webPageUrl.empty() ? view.url : event.webPageUrl, event.text);
        break;
    case WebPageEvent::kFailed:
        view.delegate->DidFailLoad(event.text);
        break;
    case WebPageEvent::kClosed:
        Close(view.id);
        view.delegate->DidClose();
        break;
    }
    return true;
}
