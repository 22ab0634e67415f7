using OrvunEngine;

namespace ShellServicesGame
{
// Shows a banner at the bottom from the start and, where the device offers them, an interstitial
// as soon as it has loaded; logs every frame it runs, the advert events and the pauses on lines
// starting "probe:".
public class AdvertProbe : MonoBehaviour
{
    ADBannerView banner;
    ADInterstitialAd interstitial;

    void Start()
    {
        banner = new ADBannerView(ADBannerView.AdType.Banner, ADBannerView.Layout.Bottom);
        banner.visible = true;
        ADBannerView.onBannerWasLoaded += delegate { Debug.Log("probe: banner loaded at frame " + Time.frameCount); };
        ADBannerView.onBannerWasClicked += delegate { Debug.Log("probe: banner clicked at frame " + Time.frameCount); };
        Debug.Log("probe: interstitials " + ADInterstitialAd.isAvailable);
        if (!ADInterstitialAd.isAvailable)
            return;
        interstitial = new ADInterstitialAd();
        ADInterstitialAd.onInterstitialWasLoaded += delegate {
            Debug.Log("probe: interstitial loaded at frame " + Time.frameCount);
            interstitial.Show();
        };
    }

    void Update()
    {
        Debug.Log("probe: frame " + Time.frameCount + " visible " + banner.visible);
    }

    void OnApplicationPause(bool paused)
    {
        Debug.Log("probe: pause " + paused);
    }
}
}
