/*
 * Gathers platform events as flags until DeliverShellEvents turns them into calls of static
 * managed methods. An event raised several times between two deliveries gives one call, so two
 * banner clicks in that time are heard as one.
 */
#include "Classes/ShellEvents.h"

#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
ShellEventFlags s_Flags;
}  // namespace

ShellEventFlags& GetShellEventFlags()
{
    return s_Flags;
}

void NotifyDisplaysUpdated()
{
    s_Flags.displaysUpdated = true;
}

void NotifyBannerClicked()
{
    s_Flags.bannerClicked = true;
}

void NotifyBannerLoaded()
{
    s_Flags.bannerLoaded = true;
}

void NotifyInterstitialLoaded()
{
    s_Flags.interstitialLoaded = true;
}

void DeliverShellEvents()
{
    // Copied and cleared before any script runs, so an event raised by a called method waits for
    // the next delivery instead of being wiped.
    const ShellEventFlags raised = s_Flags;
    s_Flags = ShellEventFlags();
    // The flags are already cleared here, so events raised before the runtime starts are dropped,
    // not postponed.
    if (!IsScriptingRuntimeInitialized())
        return;
    const struct
    {
        bool raised;
        const char* className;
        const char* method;
    } events[] = {
        {raised.displaysUpdated, "Display", "FireDisplaysUpdated"},
        {raised.bannerClicked, "ADBannerView", "FireBannerWasClicked"},
        {raised.bannerLoaded, "ADBannerView", "FireBannerWasLoaded"},
        {raised.interstitialLoaded, "ADInterstitialAd", "FireInterstitialWasLoaded"},
    };
    for (const auto& event : events)
        if (event.raised)
            CallStaticMethodByClassName(event.className, event.method, nullptr);
}
