using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A full-screen system advert, where the device offers them (tablets); elsewhere it holds no
// advert and does nothing.
public sealed class ADInterstitialAd
{
    public delegate void InterstitialWasLoadedDelegate();

    private IntPtr interstitialView;

    private static InterstitialWasLoadedDelegate onInterstitialWasLoadedHandlers;

    public ADInterstitialAd(bool autoReload) { interstitialView = Native_CreateInterstitial(autoReload); }

    public ADInterstitialAd() : this(false) {}

    ~ADInterstitialAd() { Native_DestroyInterstitial(interstitialView); }

    public static bool isAvailable { get { return Native_InterstitialAvailable(); } }

    public void Show() { Native_ShowInterstitial(interstitialView); }

    public void ReloadAd() { Native_ReloadInterstitial(interstitialView); }

    public bool loaded { get { return Native_InterstitialAdLoaded(interstitialView); } }

    public static event InterstitialWasLoadedDelegate onInterstitialWasLoaded
    {
        add
        {
            onInterstitialWasLoadedHandlers =
                (InterstitialWasLoadedDelegate)Delegate.Combine(onInterstitialWasLoadedHandlers, value);
        }
        remove
        {
            onInterstitialWasLoadedHandlers =
                (InterstitialWasLoadedDelegate)Delegate.Remove(onInterstitialWasLoadedHandlers, value);
        }
    }

    // Called by the engine, by name.
    static void FireInterstitialWasLoaded()
    {
        if (onInterstitialWasLoadedHandlers != null)
            onInterstitialWasLoadedHandlers();
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern IntPtr Native_CreateInterstitial(bool autoReload);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Native_ShowInterstitial(IntPtr view);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Native_ReloadInterstitial(IntPtr view);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool Native_InterstitialAdLoaded(IntPtr view);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool Native_InterstitialAvailable();
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Native_DestroyInterstitial(IntPtr view);
}
}
