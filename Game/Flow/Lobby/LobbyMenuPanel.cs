using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace OrvunGame.Lobby
{
// The lobby's menu of five buttons, each switching to another lobby panel; the wardrobe opens
// once the player's owned items have been read again.
public class LobbyMenuPanel : MonoBehaviour
{
    public static readonly string[] ButtonNames = {
        "MenuMatchButton", "MenuRecordsButton", "MenuRankingButton", "MenuWardrobeButton", "MenuHallButton",
    };

    void Start()
    {
        UIEventHooks.PlainHook[] handlers = { OpenMatch, OpenRecords, OpenRanking, RequestWardrobe, OpenHall };
        for (int i = 0; i < ButtonNames.Length; ++i)
            PanelAccess.BindHandlerByName(ButtonNames[i], handlers[i]);
    }

    public void OpenMatch(GameObject button)
    {
        PanelManager manager = PanelManager.Instance;
        if (manager != null)
            manager.OpenPanel(PanelManager.MatchPanelName, true);
    }

    public void OpenRecords(GameObject button)
    {
        PanelManager manager = PanelManager.Instance;
        if (manager != null)
            manager.OpenPanel(PanelManager.SongRecordsPanelName, true);
    }

    public void OpenRanking(GameObject button) { PanelManager.Instance.OpenPanel(PanelManager.RankingPanelName, true); }
    public void OpenHall(GameObject button) { PanelManager.Instance.OpenPanel(PanelManager.HallPanelName, true); }

    public void RequestWardrobe(GameObject button)
    {
        ServerRequests requests = PanelAccess.GetServerRequests();
        AvatarModel player = PanelManager.LocalPlayer(PanelAccess.GetGameUtil());
        if (requests != null && player != null)
            requests.GetOwnedItems(player.userId, OnListReply);
    }

    public void OnListReply(string replyText)
    {
        PairListReply reply = JsonText.Read<PairListReply>(replyText);
        if (reply.status != 0)
            return;
        AvatarModel player = PanelManager.LocalPlayer(PanelAccess.GetGameUtil());
        if (player == null)
            throw new NullReferenceException("LobbyMenuPanel: nobody is logged in");
        player.ownedItems.Clear();
        player.ownedItems.AddRange(reply.entries);
        PanelManager.Instance.OpenPanel(PanelManager.WardrobePanelName, true);
    }
}
}
