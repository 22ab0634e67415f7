using System;
using System.Collections.Generic;
using System.Security.Cryptography;
using System.Text;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace OrvunGame.Rooms
{
// The rooms of the chosen hall, a page at a time: a vertical swipe on a row turns the page, the page
// refreshes every 10 s and the hall's chat is polled every 5 s. Rooms are made in a dialog, joined
// by their number, or quick joined at the first with a free place.
public class RoomListPanel : MonoBehaviour
{
    public const string HallButtonName = "RoomListHallButton";
    public const string CreateButtonName = "CreateRoomButton";
    public const string NumberButtonName = "JoinNumberButton";
    public const string QuickJoinButtonName = "QuickJoinButton";
    public const string PageLabelName = "RoomPageLabel";
    public const string RowContainerName = "RoomRowGrid";
    public const string RowPrefab = "rows/roomrow";
    public const string EmptyNoteName = "RoomListEmptyNote";
    public const string DialogPrefab = "CreateRoomDialog";
    public const string DialogConfirmName = "CreateRoomConfirm";
    public const string DialogCancelName = "CreateRoomCancel";
    public const string RoomNameLabel = "CreateRoomNameText";
    public const string PasswordLabel = "CreateRoomPasswordText";
    public const string NumberInputName = "RoomNumberInput";
    public const int HallChannel = 1;
    public const int RoomLevel = 9;
    public const int RoomSize = 4;

    public static RoomListPanel instance;
    static int s_Hall;
    public static int hall
    {
        get { return s_Hall; }
        set { s_Hall = value; }
    }

    public readonly Dictionary<int, GameObject> rows = new Dictionary<int, GameObject>();
    public int page = 1;
    public int pageCount = 1;
    public float pressY;

    void Awake()
    {
        instance = this;
        PanelAccess.BindHandlerByName(HallButtonName, OpenHalls);
        PanelAccess.BindHandlerByName(CreateButtonName, OpenCreateDialog);
        PanelAccess.BindHandlerByName(NumberButtonName, JoinByNumber);
        PanelAccess.BindHandlerByName(QuickJoinButtonName, QuickJoin);
    }

    void Start()
    {
        PanelAccess.GetServerRequests().LeaveRoom(GameUtil.userId, OnLeaveRoomReply);
        MessageStore.instance.ResetLastSeen(HallChannel);
        InvokeRepeating("PollChat", 1f, 5f);
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    public void OpenHalls(GameObject button) { PanelManager.Instance.OpenPanel(PanelManager.HallPanelName, true); }

    // The list starts only once the player is out of any room. A closed panel's late reply starts
    // nothing, not even on the panel opened since.
    public void OnLeaveRoomReply(string replyText)
    {
        if (this != null && instance == this)
            InvokeRepeating("Refresh", 0.5f, 10f);
    }

    static int Requested(int page) { return page == 0 ? 1 : page; }

    public void Refresh()
    {
        PanelAccess.GetServerRequests().GetRoomList(hall, Requested(page), OnRoomList);
    }

    public void PollChat() { MessageStore.instance.Poll(HallChannel); }

    public void OnRoomList(string replyText)
    {
        EntryPageReply reply = JsonText.Read<EntryPageReply>(replyText);
        if (reply.status != 0)
            return;
        page = reply.int1;
        pageCount = reply.int2;
        GameObject label = GameObject.Find(PageLabelName);
        UITextBlock text = label != null ? label.GetComponent<UITextBlock>() : null;
        if (text != null)
            text.text = page + ServerRequests.PathSeparator + pageCount;
        ClearRows();
        GameObject container = GameObject.Find(RowContainerName);
        if (container == null)
            return;
        GameObject prefab = Resources.Load(RowPrefab, typeof(GameObject)) as GameObject;
        if (prefab == null)
            throw new NullReferenceException(RowPrefab);
        foreach (OrderedEntry entry in reply.entries)
        {
            if (!rows.ContainsKey(entry.int3))
            {
                GameObject created = UIHelper.CreateChild(container, prefab);
                if (created != null)
                {
                    PanelAccess.BindPressHandler(created, OnRowPress);
                    rows[entry.int3] = created;
                }
            }
            GameObject rowObject;
            if (!rows.TryGetValue(entry.int3, out rowObject))
                continue;
            RoomRow row = rowObject.GetComponent<RoomRow>() ?? rowObject.AddComponent<RoomRow>();
            row.SetName(entry.text1);
            row.SetId(entry.int3);
            row.SetMemberCount(entry.int2);
            row.SetLocked(entry.int1);
            row.roomId = entry.int3;
            row.hall = hall;
        }
        PanelAccess.SetDescendantActive(gameObject, EmptyNoteName, rows.Count == 0);
        UIGridLayout grid = container.GetComponent<UIGridLayout>();
        if (grid != null)
            grid.ArrangeChildren();
    }

    public void ClearRows()
    {
        if (GameObject.Find(RowContainerName) == null)
            return;
        foreach (GameObject row in rows.Values)
            UIHelper.DestroyObject(row);
        rows.Clear();
    }

    // A release where the press went down joins the row's room; a swipe turns the page.
    public void OnRowPress(GameObject row, bool pressed)
    {
        float y = Input.mousePosition.y;
        RoomRow room = row.GetComponent<RoomRow>();
        if (!pressed && pressY == y && room != null)
            room.Join(row);
        else
            Swipe(pressed, y);
    }

    // Up the screen is the next page, down the previous; the page is asked for again either way.
    public void Swipe(bool pressed, float y)
    {
        if (pressed)
        {
            pressY = y;
            return;
        }
        if (pressY == y)
            return;
        if (pressY < y)
            page = page < pageCount ? page + 1 : page;
        else
            page = Math.Max(page - 1, 0);
        PanelAccess.GetServerRequests().GetRoomList(hall, Requested(page), OnRoomList);
    }

    public void OpenCreateDialog(GameObject button)
    {
        GameObject parent = GameObject.Find(PanelManager.RoomListPanelName);
        if (parent == null)
            return;
        GameObject prefab = Resources.Load(DialogPrefab, typeof(GameObject)) as GameObject;
        if (prefab == null)
            throw new NullReferenceException(DialogPrefab);
        GameObject dialog = UIHelper.CreateChild(parent, prefab);
        if (dialog != null)
        {
            dialog.name = prefab.name;
            dialog.transform.localPosition = Vector3.zero;
            PanelAccess.BindHandlerByName(DialogConfirmName, OnCreateConfirm);
            PanelAccess.BindHandlerByName(DialogCancelName, OnCreateCancel);
        }
        Resources.UnloadUnusedAssets();
    }

    public void OnCreateConfirm(GameObject button)
    {
        string name = GetLabelText(RoomNameLabel);
        AvatarModel local = PanelAccess.GetGameUtil().GetLocalPlayer();
        if (name.Length == 0 && local != null)
            name = local.displayName;
        string password = PasswordDigest(GetLabelText(PasswordLabel));
        PanelAccess.GetServerRequests().CreateRoom(GameUtil.userId, hall, name, password, OnCreateReply);
    }

    // The password leaves only as its digest: 16 upper-case hex bytes joined by "-".
    public static string PasswordDigest(string password)
    {
        if (password.Length == 0)
            return "";
        using (MD5 md5 = MD5.Create())
            return BitConverter.ToString(md5.ComputeHash(Encoding.UTF8.GetBytes(password)));
    }

    public void OnCreateCancel(GameObject button) { DestroyDialog(); }

    void DestroyDialog()
    {
        GameObject dialog = GameObject.Find(DialogPrefab);
        if (dialog != null)
            UIHelper.DestroyObject(dialog);
    }

    public void OnCreateReply(string replyText)
    {
        if (JsonText.Read<ServerReply>(replyText).status != 0)
            return;
        DestroyDialog();
        PanelAccess.GoToLevel(RoomLevel);
    }

    // Text that is not a room number sends nothing.
    public void JoinByNumber(GameObject button)
    {
        GameObject input = GameObject.Find(NumberInputName);
        if (input == null)
            return;
        UITextField field = input.GetComponent<UITextField>();
        string text = field != null ? field.value : null;
        if (string.IsNullOrEmpty(text))
            return;
        int number;
        if (!int.TryParse(text, out number))
        {
            Debug.LogWarning("RoomListPanel: \"" + text + "\" is not a room number");
            return;
        }
        foreach (GameObject rowObject in rows.Values)
        {
            RoomRow row = rowObject.GetComponent<RoomRow>();
            if (row != null && row.roomId == number)
            {
                row.Join(button);
                return;
            }
        }
    }

    // Locked rooms are not skipped: the row asks for their password.
    public void QuickJoin(GameObject button)
    {
        foreach (GameObject rowObject in rows.Values)
        {
            RoomRow row = rowObject.GetComponent<RoomRow>();
            if (row != null && row.memberCount < RoomSize)
            {
                row.Join(button);
                return;
            }
        }
    }

    public static string GetLabelText(string objectName)
    {
        GameObject found = GameObject.Find(objectName);
        if (found == null)
            throw new NullReferenceException(objectName);
        UITextBlock label = found.GetComponent<UITextBlock>();
        if (label == null)
            return "";
        // The label of a text field shows the field's placeholder while it is empty: the value is the field's.
        Transform parent = found.transform.parent;
        UITextField field = parent != null ? parent.GetComponent<UITextField>() : null;
        if (field == null)
            return label.text ?? "";
        string value = field.value;
        return field.textBlock == label ? value : label.text ?? "";
    }
}
}
