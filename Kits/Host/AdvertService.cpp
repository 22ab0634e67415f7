/*
 * Simulates adverts on a clock that the host moves forward. Create and Reload set the time a
 * request is answered, Advance gives the answers that are due, and TouchBegan or Present starts an
 * action that Finish or Destroy ends. A single action can be on at a time, held in m_Action as an
 * advert's id; 0 means none, which is why ids start at 1. Changes to what is visible go through
 * UpdatePanels, which rebuilds the root view's whole list from the map.
 */
#include "Kits/Host/AdvertService.h"

#include <vector>

#include "Kits/Host/DeviceProfile.h"
#include "Kits/Host/RootView.h"

namespace
{
constexpr uint8_t kBannerColour[3] = {0, 122, 255};
constexpr uint8_t kInterstitialColour[3] = {255, 204, 0};
}  // namespace

void AdvertService::ContentSize(Kind kind, bool landscape, float& width, float& height)
{
    switch (kind)
    {
    case Kind::kBanner:
        width = landscape ? 480.0f : 320.0f;
        height = landscape ? 32.0f : 50.0f;
        return;
    case Kind::kMediumRectangle:
        width = 300.0f;
        height = 250.0f;
        return;
    case Kind::kInterstitial:
        width = 0.0f;
        height = 0.0f;
        return;
    }
}

int AdvertService::Create(Kind kind, AdvertDelegate* delegate)
{
    const int id = m_NextId++;
    // The request is pending from the start: made at time 10 with a load time of 2, it is answered
    // by the first Advance that reaches 12.
    m_Adverts.emplace(id, Advert{kind, delegate, m_Now + m_Profile.GetAdvertLoadSeconds()});
    return id;
}

void AdvertService::Destroy(int id)
{
    m_Adverts.erase(id);
    // A stale id left here would keep swallowing touches and refusing Present until Finish was
    // called.
    if (m_Action == id)
        m_Action = 0;
    UpdatePanels();
}

void AdvertService::Reload(int id, double afterSeconds)
{
    auto found = m_Adverts.find(id);
    if (found == m_Adverts.end())
        return;
    // The old ad stops counting at once, so a banner's panel disappears until the new answer
    // arrives.
    found->second.loaded = false;
    found->second.answerAt = m_Now + afterSeconds + m_Profile.GetAdvertLoadSeconds();
    UpdatePanels();
}

bool AdvertService::IsLoaded(int id) const
{
    auto found = m_Adverts.find(id);
    return found != m_Adverts.end() && found->second.loaded;
}

void AdvertService::SetFrame(int id, float centreX, float centreY, float width, float height)
{
    auto found = m_Adverts.find(id);
    if (found == m_Adverts.end())
        return;
    Advert& advert = found->second;
    advert.centreX = centreX;
    advert.centreY = centreY;
    advert.width = width;
    advert.height = height;
    UpdatePanels();
}

void AdvertService::SetHidden(int id, bool hidden)
{
    auto found = m_Adverts.find(id);
    if (found == m_Adverts.end())
        return;
    found->second.hidden = hidden;
    UpdatePanels();
}

bool AdvertService::Present(int id)
{
    auto found = m_Adverts.find(id);
    if (found == m_Adverts.end() || found->second.kind != Kind::kInterstitial || !found->second.loaded || m_Action)
        return false;
    m_Action = id;
    UpdatePanels();
    return true;
}

void AdvertService::Advance(double now)
{
    m_Now = now;
    // A delegate may make, reload or destroy adverts while it is told.
    std::vector<int> due;
    for (const auto& [id, advert] : m_Adverts)
        if (advert.answerAt >= 0.0 && advert.answerAt <= now)
            due.push_back(id);
    const std::string& error = m_Profile.GetAdvertError();
    for (int id : due)
    {
        // Looked up again by id, since a delegate told earlier in this pass may have destroyed
        // this advert or moved its answer later by reloading it.
        auto found = m_Adverts.find(id);
        if (found == m_Adverts.end() || found->second.answerAt < 0.0 || found->second.answerAt > now)
            continue;
        Advert& advert = found->second;
        // Everything is settled before the delegate hears the answer, so a Reload from inside the
        // callback sets a new time that nothing here overwrites. The advert is not touched after
        // the call, as the delegate may have destroyed it.
        advert.answerAt = -1.0;
        advert.loaded = error.empty();
        UpdatePanels();
        if (error.empty())
            advert.delegate->DidLoadAd();
        else
            advert.delegate->DidFailToReceiveAd(error);
    }
}

bool AdvertService::TouchBegan(float x, float y)
{
    // A running action takes the touch before any banner is considered, and no delegate is asked.
    if (m_Action)
        return true;
    for (const auto& [id, advert] : m_Adverts)
    {
        if (advert.kind == Kind::kInterstitial || !advert.loaded || advert.hidden)
            continue;
        // The frame is given by its centre; left and top edges are inside, right and bottom ones
        // outside. Centre 160 and width 320 take x from 0 up to, but not including, 320.
        const bool inside = x >= advert.centreX - advert.width / 2 && x < advert.centreX + advert.width / 2 &&
                            y >= advert.centreY - advert.height / 2 && y < advert.centreY + advert.height / 2;
        if (!inside)
            continue;
        // The search ends here whatever the delegate answers, so the map is not iterated further
        // after a callback that may change it.
        if (advert.delegate->ActionShouldBegin(false))
            m_Action = id;
        return true;
    }
    return false;
}

bool AdvertService::Finish()
{
    if (!m_Action)
        return false;
    const int id = m_Action;
    // Cleared before the delegate is told, so that it can present another interstitial from the
    // callback.
    m_Action = 0;
    UpdatePanels();
    auto found = m_Adverts.find(id);
    if (found != m_Adverts.end())
        found->second.delegate->ActionDidFinish();
    return true;
}

void AdvertService::UpdatePanels()
{
    std::vector<RootView::Panel> panels;
    for (const auto& [id, advert] : m_Adverts)
    {
        RootView::Panel panel;
        if (advert.kind == Kind::kInterstitial)
        {
            // Being loaded is not enough for an interstitial: it gets a panel only while its own
            // action is on.
            if (id != m_Action)
                continue;
            panel.fullScreen = true;
            std::copy(kInterstitialColour, kInterstitialColour + 3, panel.colour);
        }
        else
        {
            if (!advert.loaded || advert.hidden)
                continue;
            panel.x = advert.centreX - advert.width / 2;
            panel.y = advert.centreY - advert.height / 2;
            panel.width = advert.width;
            panel.height = advert.height;
            std::copy(kBannerColour, kBannerColour + 3, panel.colour);
        }
        panels.push_back(panel);
    }
    m_Views.SetPanels(std::move(panels));
}
