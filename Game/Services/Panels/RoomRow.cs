using System;
using System.Security.Cryptography;
using System.Text;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Records;

namespace OrvunGame.Panels
{
// One room of the room list: pressing it joins, asking first for the password of a locked room.
public class RoomRow : PanelBase
{
    public const string TitleKey = "RoomTitle";
    public const string CountKey = "RoomCount";
    public const string NumberKey = "RoomNumber";
    public const string LockKey = "RoomLock";
    public const string CountSuffix = "/4";
    // The room list panel, over which the password dialog opens.
    public const string ListPanelName = "RoomListPanel";
    public const string PasswordPrefab = "roompassword";
    public const string PasswordDialogName = "RoomPassword";
    public const string PasswordInputName = "RoomPasswordInput";
    public const string PasswordConfirmName = "RoomPasswordConfirm";
    public const string PasswordCancelName = "RoomPasswordCancel";
    public const int RoomLevel = 9;

    static readonly string[] kKeys = { TitleKey, CountKey, NumberKey, LockKey };

    // Above 0 the room needs a password. The room list fills these; a join sends the hall, then the
    // room, as the server reads them.
    public int locked;
    public int memberCount;
    public int hall;
    public int roomId;
    GameObject dialog;

    // The row's older names for the same members.
    public int lockState { get { return locked; } set { locked = value; } }
    public int GetLockState() { return locked; }
    public int GetMemberLimit() { return memberCount; }
    public int GetRoomId() { return hall; }
    public void SetRoomId(int value) { hall = value; }
    public int GetRoomValue() { return roomId; }
    public void SetRoomValue(int value) { roomId = value; }

    void Awake() { RegisterChildren(kKeys); }
    // A list that binds the row's press itself (to swipe its pages) keeps its handler.
    void Start()
    {
        UIEventHooks hooks = GetComponent<UIEventHooks>();
        if (hooks == null || hooks.pressHook == null)
            PanelAccess.BindPressHandler(gameObject, OnRowPressed);
    }

    public void SetTitle(string text) { SetText(TitleKey, text); }
    public void SetCount(int count) { SetText(CountKey, count + CountSuffix); }
    public void SetNumber(int number) { SetText(NumberKey, number.ToString()); }

    public void SetLockVisible(bool visible)
    {
        GameObject mark;
        if (widgets.TryGetValue(LockKey, out mark) && mark != null)
            mark.SetActive(visible);
    }

    public void SetName(string text) { SetTitle(text); }
    public void SetId(int id) { SetNumber(id); }

    public void SetMemberCount(int count)
    {
        memberCount = count;
        SetCount(count);
    }

    public void SetLocked(int flag)
    {
        locked = flag;
        SetLockVisible(flag != 0);
    }

    // Reacts when the touch goes down. Not named for the toolkit's own press message, which every
    // pressed object receives with the press flag alone.
    public void OnRowPressed(GameObject button, bool pressed)
    {
        if (pressed)
            Join(button);
    }

    public void Join(GameObject button)
    {
        if (locked <= 0)
        {
            PanelAccess.GetServerRequests().JoinRoom(GameUtil.userId, hall, roomId, "", OnJoined);
            return;
        }
        GameObject panel = GameObject.Find(ListPanelName);
        GameObject prefab = Resources.Load(PasswordPrefab) as GameObject;
        if (panel == null || prefab == null)
            return;
        dialog = UIHelper.CreateChild(panel, prefab);
        if (dialog == null)
            return;
        dialog.name = PasswordDialogName;
        PanelAccess.BindHandlerByName(PasswordConfirmName, OnPasswordEntered);
        PanelAccess.BindHandlerByName(PasswordCancelName, OnPasswordCancelled);
    }

    // The password never leaves the device: only its digest does.
    public static string PasswordDigest(string password)
    {
        if (string.IsNullOrEmpty(password))
            return "";
        using (MD5 md5 = MD5.Create())
            return Convert.ToBase64String(md5.ComputeHash(Encoding.UTF8.GetBytes(password)));
    }

    public void OnPasswordEntered(GameObject button)
    {
        GameObject input = GameObject.Find(PasswordInputName);
        UITextField field = input != null ? input.GetComponent<UITextField>() : null;
        if (field != null)
            PanelAccess.GetServerRequests().JoinRoom(GameUtil.userId, hall, roomId, PasswordDigest(field.value), OnJoined);
        CloseDialog();
    }

    public void OnPasswordCancelled(GameObject button) { CloseDialog(); }

    void CloseDialog()
    {
        UIHelper.DestroyObject(dialog);
        dialog = null;
    }

    public void OnJoined(string replyText)
    {
        if (JsonText.Read<ServerReply>(replyText).status == 0)
            PanelAccess.LoadLevel(RoomLevel);
    }
}
}
