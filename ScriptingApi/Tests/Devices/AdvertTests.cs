using System;
using System.Collections.Generic;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Advert banners and interstitials over the shell's wrappers on the test host's 100 x 150 point
// rendering view, the adverts answered by the host's stand-in after its second.
public class AdvertTests
{
    static void Fire(Type type, string method)
    {
        type.GetMethod(method, BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, null);
    }

    [Test]
    public void ABannerKeepsItsLayoutShowsOnceLoadedAndFiresItsEventAtTheDelivery()
    {
        ADBannerView banner = new ADBannerView(ADBannerView.AdType.Banner, ADBannerView.Layout.Bottom);
        Assert.AreEqual(ADBannerView.Layout.Bottom, banner.layout);
        banner.layout = ADBannerView.Layout.TopCenter;
        Assert.AreEqual(ADBannerView.Layout.TopCenter, banner.layout);
        Assert.AreEqual(false, banner.visible, "hidden at first");
        Assert.AreEqual(false, banner.loaded);
        banner.visible = true;
        Assert.AreEqual(true, banner.visible);

        int loadedEvents = 0;
        ADBannerView.BannerWasLoadedDelegate onLoaded = delegate { ++loadedEvents; };
        ADBannerView.onBannerWasLoaded += onLoaded;
        AdvertNatives.RunSeconds(0.5);
        Assert.AreEqual(false, banner.loaded, "half a second in");
        AdvertNatives.RunSeconds(0.6);
        Assert.AreEqual(true, banner.loaded);
        Assert.AreEqual(1, loadedEvents);
        Assert.AreEqual(1, AdvertNatives.PanelCount());
        ADBannerView.onBannerWasLoaded -= onLoaded;
        banner.visible = false;
        Assert.AreEqual(false, banner.visible);
    }

    [Test]
    public void TheFireMethodsCallTheirHandlersAndDoNothingWithoutAny()
    {
        Fire(typeof(ADBannerView), "FireBannerWasClicked");
        Fire(typeof(ADBannerView), "FireBannerWasLoaded");
        Fire(typeof(ADInterstitialAd), "FireInterstitialWasLoaded");
        List<string> heard = new List<string>();
        ADBannerView.BannerWasClickedDelegate clicked = delegate { heard.Add("clicked"); };
        ADInterstitialAd.InterstitialWasLoadedDelegate interstitial = delegate { heard.Add("interstitial"); };
        ADBannerView.onBannerWasClicked += clicked;
        ADInterstitialAd.onInterstitialWasLoaded += interstitial;
        Fire(typeof(ADBannerView), "FireBannerWasClicked");
        Fire(typeof(ADInterstitialAd), "FireInterstitialWasLoaded");
        ADBannerView.onBannerWasClicked -= clicked;
        Fire(typeof(ADBannerView), "FireBannerWasClicked");
        ADInterstitialAd.onInterstitialWasLoaded -= interstitial;
        Assert.AreEqual("clicked interstitial", string.Join(" ", heard.ToArray()));
    }

    // Raised in any order between two deliveries, each event reaches the scripts once, in the
    // fixed order; a delivery with nothing raised calls nothing.
    [Test]
    public void EventsRaisedBetweenDeliveriesArriveOnceInOrder()
    {
        List<string> heard = new List<string>();
        ADBannerView.BannerWasClickedDelegate clicked = delegate { heard.Add("clicked"); };
        ADBannerView.BannerWasLoadedDelegate loaded = delegate { heard.Add("loaded"); };
        ADInterstitialAd.InterstitialWasLoadedDelegate interstitial = delegate { heard.Add("interstitial"); };
        Display.DisplaysUpdatedHandler displays = delegate { heard.Add("displays"); };
        ADBannerView.onBannerWasClicked += clicked;
        ADBannerView.onBannerWasLoaded += loaded;
        ADInterstitialAd.onInterstitialWasLoaded += interstitial;
        Display.displaysUpdated += displays;
        AdvertNatives.Raise(8);
        AdvertNatives.Raise(4);
        AdvertNatives.Raise(2);
        AdvertNatives.Raise(2);
        AdvertNatives.Raise(1);
        AdvertNatives.Deliver();
        AdvertNatives.Deliver();
        ADBannerView.onBannerWasClicked -= clicked;
        ADBannerView.onBannerWasLoaded -= loaded;
        ADInterstitialAd.onInterstitialWasLoaded -= interstitial;
        Display.displaysUpdated -= displays;
        Assert.AreEqual("displays clicked loaded interstitial", string.Join(" ", heard.ToArray()));
    }

    [Test]
    public void InterstitialsAreOnlyForTablets()
    {
        DeviceNatives.UseModel("iPhone5,2");
        Assert.AreEqual(false, ADInterstitialAd.isAvailable);
        ADInterstitialAd phone = new ADInterstitialAd();
        Assert.AreEqual(false, phone.loaded);
        phone.Show();
        phone.ReloadAd();
        AdvertNatives.RunSeconds(1.5);
        Assert.AreEqual(false, phone.loaded, "a null handle does nothing");

        DeviceNatives.UseModel("iPad3,4");
        Assert.AreEqual(true, ADInterstitialAd.isAvailable);
        ADInterstitialAd tablet = new ADInterstitialAd(true);
        AdvertNatives.RunSeconds(1.1);
        Assert.AreEqual(true, tablet.loaded);
        DeviceNatives.UseModel("iPhone5,2");
    }

    static void MakeAndDropALoadedBanner()
    {
        ADBannerView banner = new ADBannerView(ADBannerView.AdType.Banner, ADBannerView.Layout.Top);
        banner.visible = true;
        AdvertNatives.RunSeconds(1.1);
    }

    // The finaliser runs on the collector's thread: the banner goes on the main thread's next turn.
    [Test]
    public void AFinalisedBannerGoesOnTheMainQueue()
    {
        MakeAndDropALoadedBanner();
        Assert.AreEqual(1, AdvertNatives.PanelCount());
        GC.Collect();
        GC.WaitForPendingFinalizers();
        Assert.AreEqual(1, AdvertNatives.PanelCount(), "still there until the main queue runs");
        AdvertNatives.RunSeconds(0.05);
        Assert.AreEqual(0, AdvertNatives.PanelCount());
    }
}
}
