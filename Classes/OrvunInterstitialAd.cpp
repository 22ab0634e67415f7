/*
 * Holds at most one interstitial through the handle m_Advert, where 0 means none. The advert
 * service reports back through the delegate methods, and m_AutoReload decides whether a failed or
 * finished advert is requested again or dropped.
 */
#include "Classes/OrvunInterstitialAd.h"

#include <algorithm>
#include <cstdio>

#include "Classes/LibEntryPoints.h"
#include "Classes/ShellEvents.h"
#include "Kits/Host/Host.h"

OrvunInterstitialAd::OrvunInterstitialAd(Host& host, bool autoReload) : m_Host(host), m_AutoReload(autoReload)
{
    m_Advert = host.GetAdverts().Create(AdvertService::Kind::kInterstitial, this);
}

OrvunInterstitialAd::~OrvunInterstitialAd()
{
    UnloadAD();
}

// Paused only once it shows: an interstitial without an ad would otherwise leave the game paused
// with nothing to close.
void OrvunInterstitialAd::Show()
{
    if (m_Advert && m_Host.GetAdverts().Present(m_Advert))
        PauseEngine(true);
}

void OrvunInterstitialAd::UnloadAD()
{
    if (m_Advert)
        m_Host.GetAdverts().Destroy(m_Advert);
    // Zeroing the handle makes a repeated unload harmless, such as the destructor's after a
    // failure.
    m_Advert = 0;
}

void OrvunInterstitialAd::ReloadAD()
{
    UnloadAD();
    m_Advert = m_Host.GetAdverts().Create(AdvertService::Kind::kInterstitial, this);
}

bool OrvunInterstitialAd::IsLoaded() const
{
    return m_Advert && m_Host.GetAdverts().IsLoaded(m_Advert);
}

void OrvunInterstitialAd::DidLoadAd()
{
    // A success ends the run of failures, so the next one waits the first delay again.
    m_RetrySeconds = 0.0;
    NotifyInterstitialLoaded();
}

void OrvunInterstitialAd::DidFailToReceiveAd(const std::string& error)
{
    std::printf("ADInterstitialAd error: %s\n", error.c_str());
    std::fflush(stdout);
    if (!m_AutoReload)
    {
        UnloadAD();
        return;
    }
    // Successive failures wait 1, 2, 4, 8, 16 and 32 seconds; the next doubling, 64, is cut to 60.
    m_RetrySeconds = m_RetrySeconds == 0.0 ? kFirstRetrySeconds : std::min(m_RetrySeconds * 2.0, kLongestRetrySeconds);
    m_Host.GetAdverts().Reload(m_Advert, m_RetrySeconds);
}

bool OrvunInterstitialAd::ActionShouldBegin(bool)
{
    return true;
}

void OrvunInterstitialAd::ActionDidFinish()
{
    PauseEngine(false);
    if (m_AutoReload)
        ReloadAD();
    else
        UnloadAD();
}
