using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Dancers;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGame.Rooms
{
// The menu over another player's avatar in the waiting room: a friend request, and the owner's two
// slot actions for that player's slot. Every button closes it.
public class PlayerMenuPopup : MonoBehaviour
{
    public const string FriendButtonName = "AddFriendButton";
    public const string FreeSlotButtonName = "FreeSlotButton";
    public const string CloseSlotButtonName = "CloseSlotButton";
    public const int FriendRequestedText = 10018;
    public const int FreeSlotState = 2;
    public const int CloseSlotState = 3;

    public readonly Dictionary<string, GameObject> buttons = new Dictionary<string, GameObject>();
    public string displayName { get; set; }
    public int slot { get; set; }

    // On waking, so that the room screen's Configure right after the copy is made finds the buttons.
    void Awake() { Setup(); }

    public void Setup()
    {
        foreach (string name in new[] { FreeSlotButtonName, CloseSlotButtonName })
        {
            GameObject button = GameObject.Find(name);
            if (button != null)
                buttons[name] = button;
        }
        PanelAccess.BindHandlerByName(FriendButtonName, OnFriend);
        PanelAccess.BindHandlerByName(FreeSlotButtonName, OnAction2);
        PanelAccess.BindHandlerByName(CloseSlotButtonName, OnAction3);
    }

    public void Configure(bool enabled)
    {
        foreach (GameObject button in buttons.Values)
        {
            UIStateTint tint = button.GetComponent<UIStateTint>();
            if (tint != null)
                tint.SetEnabled(enabled);
        }
    }

    public void OnFriend(GameObject button)
    {
        PanelAccess.GetServerRequests().RequestFriend(GameUtil.userId, displayName, OnFriendReply);
        Destroy(gameObject);
    }

    // Static: the reply comes after the popup is gone.
    public static void OnFriendReply(string reply)
    {
        if (JsonText.Read<ServerReply>(reply).status == 0)
            MessageBox.ShowAlert(LocalizedText.GetText(FriendRequestedText), null, null);
    }

    public void OnAction2(GameObject button) { SendSlotAction(FreeSlotState); }
    public void OnAction3(GameObject button) { SendSlotAction(CloseSlotState); }

    void SendSlotAction(int state)
    {
        PanelAccess.GetServerRequests().SetReady(GameUtil.userId, state, slot, reply => { });
        Destroy(gameObject);
    }
}
}
