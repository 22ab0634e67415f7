#pragma once
// A full-screen interstitial advert, shown over the game from the root view controller; the
// host's advertising stand-in loads and draws it. Showing it pauses the engine until the user
// closes it. With auto-reload a fresh ad is asked for after each use and after each failure, a
// failure waiting first (1 s, doubling up to 60 s, on the host's clock) so that a device without
// a network is not asked again at once forever; without it a failed or used interstitial holds no
// ad until it is reloaded. Main thread only.

#include "Kits/Host/AdvertService.h"

class Host;

class OrvunInterstitialAd : public AdvertDelegate
{
public:
    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kLongestRetrySeconds = 60.0;

    // initWithController:autoReload:
    OrvunInterstitialAd(Host& host, bool autoReload);
    ~OrvunInterstitialAd() override;
    OrvunInterstitialAd(const OrvunInterstitialAd&) = delete;
    OrvunInterstitialAd& operator=(const OrvunInterstitialAd&) = delete;

    // Presents a loaded ad (the engine pauses); nothing without one.
    void Show();
    void UnloadAD();
    void ReloadAD();
    bool IsLoaded() const;
    bool HasAd() const { return m_Advert != 0; }
    // The wait before the next request after a failure; 0 until one failed.
    double GetRetrySeconds() const { return m_RetrySeconds; }

    void DidLoadAd() override;
    void DidFailToReceiveAd(const std::string& error) override;
    bool ActionShouldBegin(bool willLeaveApplication) override;
    void ActionDidFinish() override;

private:
    Host& m_Host;
    int m_Advert = 0;
    bool m_AutoReload;
    double m_RetrySeconds = 0.0;
};
