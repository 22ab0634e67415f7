#include "Kits/Host/DialogServices.h"

#include <algorithm>

bool AlertService::Touch(int buttonIndex)
{
    if (m_Shown.empty())
        return false;
    // The answer may show the next alert.
    Alert alert = std::move(m_Shown.front());
    m_Shown.pop_front();
    if (alert.answer)
        alert.answer(buttonIndex);
    return true;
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
