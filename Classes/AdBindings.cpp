#include "Classes/AdBindings.h"

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <set>

#include "Classes/DeviceInfo.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/OrvunADBanner.h"
#include "Classes/OrvunInterstitialAd.h"
#include "Classes/SystemVersion.h"
#include "Classes/UI/OrvunView.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
// Mono hands a managed bool over as one byte.
using ManagedBool = uint8_t;

std::set<OrvunADBanner*> s_Banners;
std::set<OrvunInterstitialAd*> s_Interstitials;

OrvunADBanner* Banner(void* handle)
{
    auto* banner = static_cast<OrvunADBanner*>(handle);
    return s_Banners.count(banner) ? banner : nullptr;
}

OrvunInterstitialAd* Interstitial(void* handle)
{
    auto* interstitial = static_cast<OrvunInterstitialAd*>(handle);
    return s_Interstitials.count(interstitial) ? interstitial : nullptr;
}

void DestroyBanner(void* handle)
{
    if (OrvunADBanner* banner = Banner(handle))
    {
        s_Banners.erase(banner);
        delete banner;
    }
}

void DestroyInterstitial(void* handle)
{
    if (OrvunInterstitialAd* interstitial = Interstitial(handle))
    {
        s_Interstitials.erase(interstitial);
        delete interstitial;
    }
}

// The managed finalisers call in on the collector's thread; the wrappers and the host's adverts
// are the main thread's, so the destroy waits for its queue there.
void DestroyOnMainThread(void* handle, void (*destroy)(void*))
{
    MainQueue& queue = GetShellHost().GetMainQueue();
    if (queue.IsMainThread())
        destroy(handle);
    else
        queue.Post([handle, destroy] { destroy(handle); });
}

bool InterstitialsAvailable()
{
    return GetOSVersionFlags().isOS43OrLater && IsTabletIdiom();
}

void* ADBannerView_Native_CreateBanner(int type, int layout)
{
    OrvunView* parent = GetMainOrvunView();
    if (!parent)
    {
        ErrorString("ADBannerView cannot be made before the rendering view exists.");
        return nullptr;
    }
    auto* banner = new OrvunADBanner(GetShellHost(), *parent, layout, type);
    s_Banners.insert(banner);
    return banner;
}

void ADBannerView_Native_ShowBanner(void* handle, ManagedBool show)
{
    if (OrvunADBanner* banner = Banner(handle))
        banner->ShowBanner(show != 0);
}

void ADBannerView_INTERNAL_CALL_Native_MoveBanner(void* handle, const Vector2f* position)
{
    OrvunADBanner* banner = Banner(handle);
    if (banner && position)
        banner->MoveToNormalizedY(position->y);
}

void ADBannerView_Native_LayoutBanner(void* handle, int layout)
{
    if (OrvunADBanner* banner = Banner(handle))
        banner->LayoutBanner(layout);
}

bool ADBannerView_Native_BannerTypeAvailable(int type)
{
    return type == 0 || (type == 1 && GetOSVersionFlags().isOS60OrLater);
}

void ADBannerView_Native_BannerPosition(void* handle, Vector2f* position)
{
    OrvunADBanner* banner = Banner(handle);
    if (!position)
        return;
    *position = Vector2f(0.0f, 0.0f);
    if (!banner)
        return;
    const View& parent = banner->GetParent();
    const View& view = banner->GetView();
    position->x = (banner->GetCentreX() - view.GetBoundsWidth() / 2) / parent.GetBoundsWidth();
    position->y = (banner->GetCentreY() - view.GetBoundsHeight() / 2) / parent.GetBoundsHeight();
}

void ADBannerView_Native_BannerSize(void* handle, Vector2f* size)
{
    OrvunADBanner* banner = Banner(handle);
    if (!size)
        return;
    *size = Vector2f(0.0f, 0.0f);
    if (!banner)
        return;
    const View& parent = banner->GetParent();
    size->x = banner->GetView().GetBoundsWidth() / parent.GetBoundsWidth();
    size->y = banner->GetView().GetBoundsHeight() / parent.GetBoundsHeight();
}

bool ADBannerView_Native_BannerAdLoaded(void* handle)
{
    OrvunADBanner* banner = Banner(handle);
    return banner && banner->IsAdLoaded();
}

bool ADBannerView_Native_BannerAdVisible(void* handle)
{
    OrvunADBanner* banner = Banner(handle);
    return banner && banner->IsAdVisible();
}

void ADBannerView_Native_DestroyBanner(void* handle)
{
    DestroyOnMainThread(handle, &DestroyBanner);
}

void* ADInterstitialAd_Native_CreateInterstitial(ManagedBool autoReload)
{
    if (!InterstitialsAvailable())
    {
        std::printf("ADInterstitialAd is not available.\n");
        std::fflush(stdout);
        return nullptr;
    }
    auto* interstitial = new OrvunInterstitialAd(GetShellHost(), autoReload != 0);
    s_Interstitials.insert(interstitial);
    return interstitial;
}

void ADInterstitialAd_Native_ShowInterstitial(void* handle)
{
    if (OrvunInterstitialAd* interstitial = Interstitial(handle))
        interstitial->Show();
}

void ADInterstitialAd_Native_ReloadInterstitial(void* handle)
{
    if (OrvunInterstitialAd* interstitial = Interstitial(handle))
        interstitial->ReloadAD();
}

bool ADInterstitialAd_Native_InterstitialAdLoaded(void* handle)
{
    OrvunInterstitialAd* interstitial = Interstitial(handle);
    return interstitial && interstitial->IsLoaded();
}

bool ADInterstitialAd_Native_InterstitialAvailable()
{
    return InterstitialsAvailable();
}

void ADInterstitialAd_Native_DestroyInterstitial(void* handle)
{
    DestroyOnMainThread(handle, &DestroyInterstitial);
}

#define AD_CALL(managedClass, name) {"OrvunEngine." #managedClass "::" #name, BindingFunction(managedClass##_##name)}

const InternalCallEntry kAdBindings[] = {
    AD_CALL(ADBannerView, Native_CreateBanner),
    AD_CALL(ADBannerView, Native_ShowBanner),
    AD_CALL(ADBannerView, INTERNAL_CALL_Native_MoveBanner),
    AD_CALL(ADBannerView, Native_LayoutBanner),
    AD_CALL(ADBannerView, Native_BannerTypeAvailable),
    AD_CALL(ADBannerView, Native_BannerPosition),
    AD_CALL(ADBannerView, Native_BannerSize),
    AD_CALL(ADBannerView, Native_BannerAdLoaded),
    AD_CALL(ADBannerView, Native_BannerAdVisible),
    AD_CALL(ADBannerView, Native_DestroyBanner),
    AD_CALL(ADInterstitialAd, Native_CreateInterstitial),
    AD_CALL(ADInterstitialAd, Native_ShowInterstitial),
    AD_CALL(ADInterstitialAd, Native_ReloadInterstitial),
    AD_CALL(ADInterstitialAd, Native_InterstitialAdLoaded),
    AD_CALL(ADInterstitialAd, Native_InterstitialAvailable),
    AD_CALL(ADInterstitialAd, Native_DestroyInterstitial),
};
#undef AD_CALL
}  // namespace

void RegisterAdBindings()
{
    AddInternalCalls(kAdBindings, std::size(kAdBindings));
}

void DestroyAllAdverts()
{
    for (OrvunADBanner* banner : s_Banners)
        delete banner;
    s_Banners.clear();
    for (OrvunInterstitialAd* interstitial : s_Interstitials)
        delete interstitial;
    s_Interstitials.clear();
}
