using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A system advert banner over the game view: at an edge, a corner or the centre, or placed by
// hand. It starts hidden; its events come from the engine once a frame.
public sealed class ADBannerView
{
    public enum AdType
    {
        Banner = 0,
        MediumRectangle = 1,
    }

    // Bits 0-1 the vertical place (0 top, 1 bottom, 2 centre), bits 2-3 the horizontal one (0 left,
    // 1 right, 2 centre); a plain banner keeps only top or bottom and is always centred.
    public enum Layout
    {
        Top = 0,
        Bottom = 1,
        TopLeft = 0,
        TopRight = 4,
        TopCenter = 8,
        BottomLeft = 1,
        BottomRight = 5,
        BottomCenter = 9,
        CenterLeft = 2,
        CenterRight = 6,
        Center = 10,
        Manual = -1,
    }

    public delegate void BannerWasClickedDelegate();
    public delegate void BannerWasLoadedDelegate();

    private Layout _layout;
    private IntPtr _bannerView;

    private static BannerWasClickedDelegate onBannerWasClickedHandlers;
    private static BannerWasLoadedDelegate onBannerWasLoadedHandlers;

    public ADBannerView(AdType type, Layout layout)
    {
        _layout = layout;
        _bannerView = Native_CreateBanner((int)type, (int)layout);
    }

    ~ADBannerView() { Native_DestroyBanner(_bannerView); }

    public static bool IsAvailable(AdType type) { return Native_BannerTypeAvailable((int)type); }

    public bool loaded { get { return Native_BannerAdLoaded(_bannerView); } }

    public bool visible
    {
        get { return Native_BannerAdVisible(_bannerView); }
        set { Native_ShowBanner(_bannerView, value); }
    }

    public Layout layout
    {
        get { return _layout; }
        set
        {
            _layout = value;
            Native_LayoutBanner(_bannerView, (int)_layout);
        }
    }

    // The top-left corner in screen pixels.
    public Vector2 position
    {
        get
        {
            Vector2 normalized;
            Native_BannerPosition(_bannerView, out normalized);
            return new Vector2(normalized.x * Screen.width, normalized.y * Screen.height);
        }
        set
        {
            Vector2 normalized = new Vector2((float)(value.x / (double)Screen.width),
                                             (float)(value.y / (double)Screen.height));
            INTERNAL_CALL_Native_MoveBanner(_bannerView, ref normalized);
        }
    }

    public Vector2 size
    {
        get
        {
            Vector2 normalized;
            Native_BannerSize(_bannerView, out normalized);
            return new Vector2(normalized.x * Screen.width, normalized.y * Screen.height);
        }
    }

    public static event BannerWasClickedDelegate onBannerWasClicked
    {
        add { onBannerWasClickedHandlers = (BannerWasClickedDelegate)Delegate.Combine(onBannerWasClickedHandlers, value); }
        remove { onBannerWasClickedHandlers = (BannerWasClickedDelegate)Delegate.Remove(onBannerWasClickedHandlers, value); }
    }

    public static event BannerWasLoadedDelegate onBannerWasLoaded
    {
        add { onBannerWasLoadedHandlers = (BannerWasLoadedDelegate)Delegate.Combine(onBannerWasLoadedHandlers, value); }
        remove { onBannerWasLoadedHandlers = (BannerWasLoadedDelegate)Delegate.Remove(onBannerWasLoadedHandlers, value); }
    }

    // Called by the engine, by name.
    static void FireBannerWasClicked()
    {
        if (onBannerWasClickedHandlers != null)
            onBannerWasClickedHandlers();
    }

    static void FireBannerWasLoaded()
    {
        if (onBannerWasLoadedHandlers != null)
            onBannerWasLoadedHandlers();
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern IntPtr Native_CreateBanner(int type, int layout);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Native_ShowBanner(IntPtr view, bool show);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Native_MoveBanner(IntPtr view, ref Vector2 pos);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Native_LayoutBanner(IntPtr view, int layout);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool Native_BannerTypeAvailable(int type);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Native_BannerPosition(IntPtr view, out Vector2 pos);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Native_BannerSize(IntPtr view, out Vector2 pos);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool Native_BannerAdLoaded(IntPtr view);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool Native_BannerAdVisible(IntPtr view);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Native_DestroyBanner(IntPtr view);
}
}
