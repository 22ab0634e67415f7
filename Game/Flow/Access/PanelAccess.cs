using System;
using OrvunEngine;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Effects;
using OrvunGame.Friends;
using OrvunGame.Items;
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

    public static T GetService<T>() where T : Component { return Root().GetComponent<T>(); }
    public static ServerRequests GetServerRequests() { return GetService<ServerRequests>(); }
    public static BundleLoader GetBundleLoader() { return GetService<BundleLoader>(); }
    public static MusicItemTable GetMusicItemTable() { return GetService<MusicItemTable>(); }
    public static EquipItemTable GetEquipItemTable() { return GetService<EquipItemTable>(); }
    public static EffectItemTable GetEffectItemTable() { return GetService<EffectItemTable>(); }
    public static EffectSpawner GetEffectSpawner() { return GetService<EffectSpawner>(); }
    public static FriendRegistry GetFriendRegistry() { return GetService<FriendRegistry>(); }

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

    // Loads the loading scene at once.
    public static void LoadLevel(int level)
    {
        ChangeLevel(level, () => Application.LoadLevel(LoadingLevel));
    }

    // The same over frames.
    public static void GoToLevel(int level)
    {
        ChangeLevel(level, () => Application.LoadLevelAsync(LoadingLevel));
    }

    // Errors are logged, never thrown. A level the build does not have changes nothing.
    static void ChangeLevel(int level, Action loadLoadingScene)
    {
        try
        {
            OrvunEngine.Object.DontDestroyOnLoad(Root());
            if (level >= Application.levelCount)
            {
                Debug.LogWarning("PanelAccess: there is no level " + level + " (the game has " + Application.levelCount + ")");
                return;
            }
            Loading.SetTargetLevel(level);
            loadLoadingScene();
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
        GoToLevel(1);
    }

    // The toolkit's event hooks carry the handlers; binding again replaces the earlier one.
    public static void BindHandler(GameObject target, UIEventHooks.PlainHook handler)
    {
        if (target == null)
            throw new NullReferenceException();
        UIEventHooks.Attach(target).clickHook = handler;
    }

    // Only an active object of that name counts.
    public static void BindHandlerByName(string name, UIEventHooks.PlainHook handler)
    {
        GameObject target = GameObject.Find(name);
        if (target == null)
            throw new NullReferenceException(name);
        BindHandler(target, handler);
    }

    // Finds the object as BindHandlerByName; on an object without a tick box this does nothing.
    public static void BindToggleHandlerByName(string name, UITickBox.StateCallback handler)
    {
        GameObject target = GameObject.Find(name);
        if (target == null)
            throw new NullReferenceException(name);
        UITickBox box = target.GetComponent<UITickBox>();
        if (box != null)
            box.stateChanged = handler;
    }

    public static void BindPressHandler(GameObject target, UIEventHooks.FlagHook handler)
    {
        if (target == null)
            throw new NullReferenceException();
        UIEventHooks.Attach(target).pressHook = handler;
    }

    // The button is looked up first; a button without a relay is left as it is.
    public static void SetButtonMessage(string buttonName, string targetName, string functionName, int trigger)
    {
        GameObject button = GameObject.Find(buttonName);
        if (button == null)
            throw new NullReferenceException();
        GameObject target = GameObject.Find(targetName);
        if (target == null)
            throw new NullReferenceException();
        UIEventRelay relay = button.GetComponent<UIEventRelay>();
        if (relay == null)
            return;
        relay.receiver = target;
        relay.messageName = functionName;
        relay.fireOn = (UIEventRelay.Trigger)trigger;
    }

    // Does nothing without an active object of that name or its label.
    public static void SetLabelTextByName(string name, string text)
    {
        GameObject target = GameObject.Find(name);
        UITextBlock label = target != null ? target.GetComponent<UITextBlock>() : null;
        if (label != null)
            label.text = text;
    }

    public static void SetSpriteByName(string name, string sprite)
    {
        GameObject target = GameObject.Find(name);
        UIAtlasImage image = target != null ? target.GetComponent<UIAtlasImage>() : null;
        if (image != null)
            image.spriteLabel = sprite;
    }

    // The first active object of that name among the root and its descendants, depth first; null
    // when none.
    public static GameObject FindDescendant(GameObject root, string name)
    {
        if (root == null || string.IsNullOrEmpty(name))
            throw new ArgumentNullException();
        foreach (Transform candidate in root.GetComponentsInSubtree<Transform>())
            if (string.Equals(candidate.gameObject.name, name, StringComparison.Ordinal))
                return candidate.gameObject;
        return null;
    }

    // Shows or hides the descendants of that name, found whether active or not (a list's note
    // that it is empty, hidden in its panel's prefab, shown exactly while the list is empty).
    public static void SetDescendantActive(GameObject root, string name, bool active)
    {
        foreach (Transform candidate in root.GetComponentsInSubtree<Transform>(true))
            if (string.Equals(candidate.gameObject.name, name, StringComparison.Ordinal))
                candidate.gameObject.SetActive(active);
    }
}
}
