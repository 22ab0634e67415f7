using System;

namespace OrvunEngine
{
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
}
}
