using System.Runtime.InteropServices;

namespace OrvunGame.Bridges
{
// One location fix ("0,latitude,longitude", or "1,0,0" on failure) and the device's first
// preferred language, each answered to the named object's method.
public class Location
{
    [DllImport("__Internal")] public static extern void getLocation(string objectName, string methodName);
    [DllImport("__Internal")] public static extern void getLocalLanguage(string objectName, string methodName);
}
}
