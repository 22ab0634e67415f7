using OrvunEngine;
using OrvunGame.Access;

namespace OrvunGameTests
{
static class ServiceRoot
{
    // A fresh service object in place of any earlier one.
    public static GameObject New()
    {
        GameObject old = GameObject.Find(PanelAccess.RootName);
        if (old != null)
            OrvunEngine.Object.DestroyImmediate(old);
        return new GameObject(PanelAccess.RootName);
    }
}
}
