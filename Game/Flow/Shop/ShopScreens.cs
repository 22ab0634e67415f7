using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Popups;

namespace OrvunGame.Shop
{
// What the shop's screens share: the lobby's panel manager when the scene has one (the shop
// scene has none), the lobby reached without it, and a panel put over the scene from its prefab.
public static class ShopScreens
{
    public const int LobbyLevel = 3;
    public const int NoticeKind = 1;

    // A refused order is told by the server's code; the player's balances stay.
    public static void TellRefusal(int status) { GameUtil.ShowCodeNotice(NoticeKind, status); }

    // Null in a scene without the lobby's manager.
    public static PanelManager Lobby()
    {
        GameObject holder = GameObject.Find(PanelManager.ObjectName);
        return holder != null ? holder.GetComponent<PanelManager>() : null;
    }

    // The loading scene builds the lobby's dancer again from the bundles of its outfit.
    public static void GoToLobby()
    {
        AvatarModel player = PanelManager.LocalPlayer(PanelAccess.FindGameUtil());
        if (player != null)
            player.Destroy();
        PanelAccess.GoToLevel(LobbyLevel);
    }

    // The prefab of the name put over the scene once, as the lobby's manager opens its popups.
    public static GameObject OpenOver(string name)
    {
        GameObject open = GameObject.Find(name);
        if (open != null)
            return open;
        GameObject copy = OrvunEngine.Object.Instantiate(Resources.Load(name, typeof(GameObject))) as GameObject;
        if (copy == null)
            throw new NullReferenceException(name);
        copy.name = name;
        PopupLayer.RaiseModal(copy);
        Resources.UnloadUnusedAssets();
        return copy;
    }

    // The lobby closes its own panels; elsewhere the panel goes by itself.
    public static void Close(string name, GameObject panel)
    {
        PanelManager lobby = Lobby();
        if (lobby != null)
            lobby.ClosePanel(name);
        else
            UIHelper.DestroyObject(panel);
    }

    public static GameObject Required(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }

    public static GameObject LoadPrefab(string name)
    {
        GameObject prefab = Resources.Load(name, typeof(GameObject)) as GameObject;
        if (prefab == null)
            throw new NullReferenceException(name);
        return prefab;
    }

    // The grid's layout laid out again and its scroll panel back at its start, when it has them.
    public static void Relayout(GameObject grid)
    {
        UILayoutTable layout = grid.GetComponent<UILayoutTable>();
        if (layout != null)
            layout.ArrangeChildren();
        UIScrollPanel scroll = grid.GetComponent<UIScrollPanel>();
        if (scroll != null)
            scroll.ReturnToStart();
    }

    // The outfit the server kept is worn, and once the dancer accepts it, it is the dancer's outfit.
    public static void KeepSavedOutfit(AvatarModel player, string kept, string screen)
    {
        Debug.Log(screen + ": the outfit was " + player.outfit);
        if (player.AcceptOutfit(kept))
            player.outfit = kept;
        Debug.Log(screen + ": the outfit is " + player.outfit);
    }
}
}
