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

    // A fresh service object whose requests go to a port nobody listens on, with the local dancer
    // of that id in its registry.
    public static OrvunGame.Dancers.AvatarModel NewWithDancer(long id, string name, short level)
    {
        GameObject root = New();
        root.AddComponent<OrvunGame.Requests.ServerRequests>().baseUrl = "http://127.0.0.1:9";
        GameObject utility = new GameObject(PanelAccess.UtilityName);
        utility.transform.parent = root.transform;
        OrvunGame.Dancers.GameUtil.userId = id;
        return utility.AddComponent<OrvunGame.Dancers.GameUtil>().GetOrCreateDancer(id, false, name, level);
    }
}
}
