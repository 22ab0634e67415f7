using OrvunEngine;

// The toolkit's one reading of real time. Tests step it by exact amounts instead of waiting.
internal static class UIToolkitClock
{
    internal static bool stepped = false;
    internal static float steppedTime = 0f;

    internal static float realTime
    {
        get { return stepped ? steppedTime : Time.realtimeSinceStartup; }
    }
}
