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
    public const string RoomScreenName = "RoomScreen";
    public const string PasswordPrefab = "roompassword";
    public const string PasswordDialogName = "RoomPassword";
    public const string PasswordInputName = "RoomPasswordInput";
    public const string PasswordConfirmName = "RoomPasswordConfirm";
    public const string PasswordCancelName = "RoomPasswordCancel";
    public const int RoomLevel = 9;

    static readonly string[] kKeys = { TitleKey, CountKey, NumberKey, LockKey };

    // Above 0 the room needs a password. The room screen fills both.
    public int lockState;
    public int memberLimit;
    int roomId;
    int roomValue;
    GameObject dialog;

    public int GetLockState() { return lockState; }
    public int GetMemberLimit() { return memberLimit; }
    public int GetRoomId() { return roomId; }
    public void SetRoomId(int value) { roomId = value; }
    public int GetRoomValue() { return roomValue; }
    public void SetRoomValue(int value) { roomValue = value; }

    void Awake() { RegisterChildren(kKeys); }
    void Start() { PanelAccess.BindPressHandler(gameObject, OnPress); }

    public void SetTitle(string text) { SetText(TitleKey, text); }
    public void SetCount(int count) { SetText(CountKey, count + CountSuffix); }
    public void SetNumber(int number) { SetText(NumberKey, number.ToString()); }

    public void SetLockVisible(bool visible)
    {
        GameObject mark;
        if (widgets.TryGetValue(LockKey, out mark) && mark != null)
            mark.SetActive(visible);
    }

    // Reacts when the touch goes down.
    public void OnPress(GameObject button, bool pressed)
    {
        if (!pressed)
            return;
        if (lockState <= 0)
        {
            PanelAccess.GetServerRequests().JoinRoom(GameUtil.userId, roomId, roomValue, "", OnJoined);
            return;
        }
        GameObject screen = GameObject.Find(RoomScreenName);
        GameObject prefab = Resources.Load(PasswordPrefab) as GameObject;
        if (screen == null || prefab == null)
            return;
        dialog = UIHelper.CreateChild(screen, prefab);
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
            PanelAccess.GetServerRequests().JoinRoom(GameUtil.userId, roomId, roomValue, PasswordDigest(field.value), OnJoined);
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
