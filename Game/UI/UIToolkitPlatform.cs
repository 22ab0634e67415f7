using OrvunEngine;

// What the toolkit asks of the platform, read in one place so tests can reach the branches of
// other platforms and of editing.
internal static class UIToolkitPlatform
{
    internal static int platformCode = (int)Application.platform;
    internal static bool isPlaying = Application.isPlaying;
}
