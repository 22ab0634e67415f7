using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Records;

namespace OrvunGame.Rooms
{
// The five halls on the wheel: entering one asks the server, keeps the hall for the room list and
// opens it. The buttons stay greyed while the request runs.
public class HallPanel : MonoBehaviour
{
    // Hall n is the wheel's entry at position n - 1: entry 2 is hall 1 and entry 1 hall 5.
    public static readonly string[] HallButtonNames = {
        WheelEntry.EntryNames[2], WheelEntry.EntryNames[3], WheelEntry.EntryNames[4], WheelEntry.EntryNames[0],
        WheelEntry.EntryNames[1],
    };
    public const string AnchorName = "HallWheel";

    public readonly List<GameObject> halls = new List<GameObject>();
    public GameObject anchor;

    void Start()
    {
        foreach (string name in HallButtonNames)
        {
            GameObject button = GameObject.Find(name);
            if (button == null)
                throw new NullReferenceException(name);
            PanelAccess.BindHandler(button, OnHallClicked);
            halls.Add(button);
        }
        anchor = GameObject.Find(AnchorName);
        if (anchor == null)
            throw new NullReferenceException(AnchorName);
        PanelAccess.BindHandlerByName(WheelMenu.BackButtonName, Back);
    }

    public void Back(GameObject button)
    {
        PanelManager.Instance.OpenPanel(PanelManager.HomePanelName, true);
    }

    public void OnHallClicked(GameObject button)
    {
        if (anchor == null)
            return;
        SetHallsEnabled(false);
        for (int i = 0; i < halls.Count; ++i)
            if (halls[i].name == button.name)
            {
                RoomListPanel.hall = i + 1;
                PanelAccess.GetServerRequests().EnterHall(GameUtil.userId, i + 1, OnEnterHallReply);
                return;
            }
    }

    public void OnEnterHallReply(string replyText)
    {
        if (JsonText.Read<ServerReply>(replyText).status == 0)
            PanelManager.Instance.OpenPanel(PanelManager.RoomListPanelName, true);
        else
            SetHallsEnabled(true);
    }

    void SetHallsEnabled(bool enabled)
    {
        foreach (GameObject hall in halls)
        {
            UIStateTint tint = hall != null ? hall.GetComponent<UIStateTint>() : null;
            if (tint != null)
                tint.SetEnabled(enabled);
        }
    }
}
}
