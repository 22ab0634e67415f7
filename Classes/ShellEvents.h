#pragma once
// Events of platform callbacks that scripts hear at the next frame rather than at once: each
// raises a flag, and the player loop's shell-event step calls the managed method of every raised
// flag, in order, and clears them all. Main thread only.

struct ShellEventFlags
{
    bool displaysUpdated = false;
    bool bannerClicked = false;
    bool bannerLoaded = false;
    bool interstitialLoaded = false;
};

ShellEventFlags& GetShellEventFlags();
void NotifyDisplaysUpdated();
void NotifyBannerClicked();
void NotifyBannerLoaded();
void NotifyInterstitialLoaded();
// For each raised flag, in this order: Display.FireDisplaysUpdated, ADBannerView.FireBannerWasClicked
// and FireBannerWasLoaded, ADInterstitialAd.FireInterstitialWasLoaded.
void DeliverShellEvents();
