using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Dancers;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGame.Lobby
{
// The lobby's play gift panel: the plays others gave the player, one row each, collected one by
// one on their rows or all at once. Each collection's count is the player's new play count.
public class PlayGiftPanel : MonoBehaviour
{
    public const string ContainerName = "PlayGiftRows";
    public const string CollectButtonName = "PlayGiftCollectButton";
    public const string CloseButtonName = "PlayGiftCloseButton";
    public const string RowPrefabName = "rows/requestrow";
    public const int NoGiftsText = 10069;
    public const string EmptyNoteName = "PlayGiftEmptyNote";

    public readonly List<ValueTextEntry> entries = new List<ValueTextEntry>();
    public GameObject container;
    public bool dirty;

    void Start()
    {
        container = GameObject.Find(ContainerName);
        if (container == null)
            throw new NullReferenceException(ContainerName);
        PanelAccess.BindHandlerByName(CollectButtonName, CollectAll);
        PanelAccess.BindHandlerByName(CloseButtonName, Close);
        AvatarModel player = LocalPlayer();
        if (player != null)
            PanelAccess.GetServerRequests().GetPlayGifts(player.userId, OnGifts);
        // The lobby's notices are asked for at once, as a gift is a notice too.
        if (NoticeWatcher.instance != null)
            NoticeWatcher.instance.Poll();
    }

    static AvatarModel LocalPlayer() { return PanelManager.LocalPlayer(PanelAccess.GetGameUtil()); }

    void Update()
    {
        if (!dirty)
            return;
        dirty = false;
        ClearRows();
        PanelAccess.SetDescendantActive(gameObject, EmptyNoteName, entries.Count == 0);
        if (entries.Count == 0)
            return;
        GameObject prefab = Resources.Load(RowPrefabName, typeof(GameObject)) as GameObject;
        foreach (ValueTextEntry entry in entries)
        {
            GameObject row = UIHelper.CreateChild(container, prefab);
            PlayGiftRow gift = row != null ? row.GetComponent<PlayGiftRow>() : null;
            if (gift == null)
                throw new ArgumentNullException(RowPrefabName);
            gift.Setup(entry);
        }
    }

    // Each child is detached as it is destroyed, so the loop ends.
    void ClearRows()
    {
        while (container.transform.childCount > 0)
            UIHelper.DestroyObject(container.transform.GetChild(0).gameObject);
    }

    public void OnGifts(string replyText)
    {
        ValueTextListReply reply = JsonText.Read<ValueTextListReply>(replyText);
        if (reply == null || reply.status != 0)
            return;
        entries.Clear();
        entries.AddRange(ReplyRecords.Present(reply.entries));
        dirty = true;
    }

    // With no gift listed there is nothing to collect: the server would answer that it was
    // collected already, which the player never did.
    public void CollectAll(GameObject button)
    {
        if (entries.Count == 0)
        {
            MessageBox.ShowAlert(LocalizedText.GetText(NoGiftsText), null, null);
            return;
        }
        AvatarModel player = LocalPlayer();
        if (player != null)
            PanelAccess.GetServerRequests().CollectAllGifts(player.userId, OnCollectAll);
    }

    public void OnCollectAll(string replyText)
    {
        ValueStatusReply reply = JsonText.Read<ValueStatusReply>(replyText);
        if (reply.status != 0)
            return;
        AvatarModel player = LocalPlayer();
        if (player == null)
            throw new NullReferenceException("PlayGiftPanel: nobody is logged in");
        PlayGiftRow.ShowPlayCount((short)reply.value);
        // Every gift listed is collected now: a second press is told there is none left.
        entries.Clear();
        ClearRows();
        PanelAccess.SetDescendantActive(gameObject, EmptyNoteName, true);
    }

    public void Close(GameObject button) { PanelManager.Instance.ClosePanel(PanelManager.PlayGiftPanelName); }
}
}
