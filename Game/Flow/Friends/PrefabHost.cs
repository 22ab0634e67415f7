using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Panels;

namespace OrvunGame.FriendsFlow
{
// Instantiates screen prefabs of the resources by name and keeps them by that name, so that rows
// reach their screen; in the friends scene it holds the friend screen.
public class PrefabHost : MonoBehaviour
{
    public const string ObjectName = ScreenLinks.PrefabHostName;
    public const string FriendScreenName = ScreenLinks.FriendScreenName;

    public delegate void LoadHandler(string name);

    public readonly Dictionary<string, GameObject> objects = new Dictionary<string, GameObject>();
    public readonly Dictionary<string, LoadHandler> handlers = new Dictionary<string, LoadHandler>();

    public static PrefabHost Instance
    {
        get
        {
            GameObject host = GameObject.Find(ObjectName);
            if (host == null)
                throw new NullReferenceException(ObjectName);
            return host.GetComponent<PrefabHost>();
        }
    }

    void Start()
    {
        try
        {
            handlers[FriendScreenName] = LoadPrefab;
            Load(FriendScreenName);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    public void Load(string name)
    {
        LoadHandler handler;
        if (!handlers.TryGetValue(name, out handler))
            throw new KeyNotFoundException(name);
        handler(name);
    }

    // A prefab without its screen's component stays in the scene unheld: the error says which.
    public void LoadPrefab(string name)
    {
        GameObject prefab = Resources.Load(name, typeof(GameObject)) as GameObject;
        GameObject made = prefab != null ? Instantiate(prefab) as GameObject : null;
        if (made == null)
            return;
        if (made.GetComponent<UIFriend>() == null)
            throw new NullReferenceException(name + " has no UIFriend on its root");
        made.name = name;
        Resources.UnloadUnusedAssets();
        objects.Add(name, made);
    }

    public void Reload(string name, bool clear)
    {
        if (clear)
        {
            foreach (GameObject held in objects.Values)
                OrvunEngine.Object.Destroy(held);
            objects.Clear();
            Resources.UnloadUnusedAssets();
        }
        Load(name);
    }

    public void Unload(string name)
    {
        GameObject held;
        if (objects.TryGetValue(name, out held))
        {
            UIHelper.DestroyObject(held);
            objects.Remove(name);
        }
        Resources.UnloadUnusedAssets();
    }

    public GameObject Get(string name)
    {
        GameObject held;
        if (!objects.TryGetValue(name, out held))
            throw new KeyNotFoundException(name);
        return held;
    }
}
}
