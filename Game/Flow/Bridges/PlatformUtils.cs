using System.Runtime.InteropServices;

namespace OrvunGame.Bridges
{
// The shell's game-server notice and its in-app web login page.
public static class PlatformUtils
{
    [DllImport("__Internal")] public static extern void setServerIPURL(string url, string playerId);
    [DllImport("__Internal")] public static extern void showMiniWebView(string url);
}
}
