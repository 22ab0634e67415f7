using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// One connected screen. The shell rebuilds the list whenever a screen connects or goes away; a
// display kept from an older list whose screen is gone reads zeros and changes nothing.
public class Display
{
    public delegate void DisplaysUpdatedHandler();

    public static Display[] displays = new Display[] { new Display() };
    static Display mainDisplay = displays[0];
    public static event DisplaysUpdatedHandler displaysUpdated;

    internal IntPtr nativeDisplay;

    Display()
    {
        nativeDisplay = IntPtr.Zero;
    }

    Display(IntPtr nativeDisplay)
    {
        this.nativeDisplay = nativeDisplay;
    }

    // The surface renders at the screen's own size: the rendering size reads the system size.
    public int renderingWidth
    {
        get
        {
            int w = 0, h = 0;
            GetRenderingExtImpl(nativeDisplay, ref w, ref h);
            return w;
        }
    }

    public int renderingHeight
    {
        get
        {
            int w = 0, h = 0;
            GetRenderingExtImpl(nativeDisplay, ref w, ref h);
            return h;
        }
    }

    public int systemWidth
    {
        get
        {
            int w = 0, h = 0;
            GetSystemExtImpl(nativeDisplay, ref w, ref h);
            return w;
        }
    }

    public int systemHeight
    {
        get
        {
            int w = 0, h = 0;
            GetSystemExtImpl(nativeDisplay, ref w, ref h);
            return h;
        }
    }

    public RenderBuffer colorBuffer
    {
        get
        {
            RenderBuffer color = new RenderBuffer(), depth = new RenderBuffer();
            GetRenderingBuffersImpl(nativeDisplay, ref color, ref depth);
            return color;
        }
    }

    public RenderBuffer depthBuffer
    {
        get
        {
            RenderBuffer color = new RenderBuffer(), depth = new RenderBuffer();
            GetRenderingBuffersImpl(nativeDisplay, ref color, ref depth);
            return depth;
        }
    }

    // Sizes of 0 or less are refused with an error.
    public void SetRenderingResolution(int w, int h)
    {
        SetRenderingResolutionImpl(nativeDisplay, w, h);
    }

    public static Display main
    {
        get { return mainDisplay; }
    }

    // Called by native code, by name, whenever the set of connected screens changes.
    static void RecreateDisplayList(IntPtr[] nativeDisplay)
    {
        displays = new Display[nativeDisplay.Length];
        for (int i = 0; i < nativeDisplay.Length; ++i)
            displays[i] = new Display(nativeDisplay[i]);
        mainDisplay = displays[0];
    }

    static void FireDisplaysUpdated()
    {
        if (displaysUpdated != null)
            displaysUpdated();
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void GetSystemExtImpl(IntPtr nativeDisplay, ref int w, ref int h);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void GetRenderingExtImpl(IntPtr nativeDisplay, ref int w, ref int h);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void GetRenderingBuffersImpl(IntPtr nativeDisplay, ref RenderBuffer color, ref RenderBuffer depth);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void SetRenderingResolutionImpl(IntPtr nativeDisplay, int w, int h);
}
}
