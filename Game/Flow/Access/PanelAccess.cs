using System;
using OrvunEngine;
using OrvunGame.Bundles;
using OrvunGame.Requests;
using OrvunGame.Scenes;
using OrvunGame.Tables;

namespace OrvunGame.Access
{
// The game's persistent objects, found by name, and the one way to change scene: through the
// loading scene, which fetches what the next scene needs.
public static class PanelAccess
{
    public const string RootName = "GameRoot";
    public const string UtilityName = "GameUtility";
    public const int LoadingLevel = 7;

    static GameObject Root()
    {
        GameObject root = GameObject.Find(RootName);
        if (root == null)
            throw new NullReferenceException(RootName);
        return root;
    }

    public static ServerRequests GetServerRequests() { return Root().GetComponent<ServerRequests>(); }
    public static BundleLoader GetBundleLoader() { return Root().GetComponent<BundleLoader>(); }
    public static MusicItemTable GetMusicItemTable() { return Root().GetComponent<MusicItemTable>(); }

    public static GameUtil GetGameUtil()
    {
        GameObject utility = GameObject.Find(UtilityName);
        if (utility == null)
            throw new NullReferenceException(UtilityName);
        return utility.GetComponent<GameUtil>();
    }

    // The same without the failure: null when there is no utility object.
    public static GameUtil FindGameUtil()
    {
        GameObject utility = GameObject.Find(UtilityName);
        return utility != null ? utility.GetComponent<GameUtil>() : null;
    }

    public static void LoadLevel(int level)
    {
        try
        {
            OrvunEngine.Object.DontDestroyOnLoad(Root());
            if (level >= Application.levelCount)
                return;
            Loading.SetTargetLevel(level);
            Application.LoadLevel(LoadingLevel);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    // Back to the first scene with nothing of the old one: its bundles unloaded with their objects,
    // its dancers gone. Nothing when the game is on its way there already.
    public static void StartOver()
    {
        if (Loading.GetTargetLevel() == 1)
            return;
        GetBundleLoader().UnloadAll(true);
        GameUtil util = FindGameUtil();
        if (util != null)
            util.DestroyAllDancers();
        LoadLevel(1);
    }

    // The click callback of the object's toolkit event hooks, added when it has none.
    public static void BindHandler(GameObject target, UIEventHooks.PlainHook callback)
    {
        if (target == null)
            throw new NullReferenceException("BindHandler");
        UIEventHooks.Attach(target).clickHook = callback;
    }

    public static void BindHandlerByName(string name, UIEventHooks.PlainHook callback)
    {
        GameObject target = GameObject.Find(name);
        if (target == null)
            throw new NullReferenceException(name);
        BindHandler(target, callback);
    }

    // Called with true when a touch goes down on the object's collider and with false when it goes up.
    public static void BindPressHandler(GameObject target, UIEventHooks.FlagHook callback)
    {
        if (target == null)
            throw new NullReferenceException("BindPressHandler");
        UIEventHooks.Attach(target).pressHook = callback;
    }

    // The first active descendant of that name, depth first, the object itself included; null when none.
    public static GameObject FindDescendant(GameObject start, string name)
    {
        if (start == null || !start.activeInHierarchy)
            return null;
        if (start.name == name)
            return start;
        foreach (Transform child in start.transform)
        {
            GameObject found = FindDescendant(child.gameObject, name);
            if (found != null)
                return found;
        }
        return null;
    }
}
}
