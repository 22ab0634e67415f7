using System;
using System.Text;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGame.Lobby
{
// The lobby's profile panel: the local player's values, the signature it saves and the head icon
// chosen from a picker of three. The player's record takes what the server answers it stored.
public class ProfilePanel : MonoBehaviour
{
    public const string CloseButtonName = "ProfileCloseButton";
    public const string PickerButtonName = "HeadIconButton";
    public const string SaveButtonName = "SignatureSaveButton";
    public const string PickerCloseButtonName = "IconPickerCloseButton";
    public const string PickerName = "IconPicker";
    public const string CellParentName = "IconPickerCells";
    public const string CellPrefabName = "ProfileIconCell";
    public const string CellIconName = "Icon";
    public const string HeadIconName = "ProfileHeadIcon";
    public const string LevelLabelName = "ProfileLevel";
    public const string ProfileTextLabelName = "ProfileText";
    public const string NameLabelName = "ProfileName";
    public const string MembershipLabelName = "ProfileMembership";
    public const string MembershipBadgeName = "ProfileMembershipBadge";
    public const string FirstStatLabelName = "ProfileStatOne";
    public const string SignatureName = "ProfileSignature";
    public const string SecondStatLabelName = "ProfileStatTwo";
    public const string ProgressBarName = "ProfileProgress";

    public const string DefaultIcon = "HeadIcon1";
    public static readonly string[] IconNames = { DefaultIcon, "HeadIcon2", "HeadIcon3" };
    public const string NoMembershipText = "None";
    // What the server keeps of a signature; a longer one would be refused as a malformed body.
    public const int SignatureBytes = 128;
    public const int SignatureTooLongText = 10066;

    public GameObject iconPicker;
    public bool pickerFilled;
    // The icon the server holds, shown again when a change is refused.
    string m_ShownIcon;

    void Awake()
    {
        PanelAccess.BindHandlerByName(CloseButtonName, Close);
        PanelAccess.BindHandlerByName(PickerButtonName, OpenPicker);
        PanelAccess.BindHandlerByName(SaveButtonName, SaveSignature);
        PanelAccess.BindHandlerByName(PickerCloseButtonName, ClosePicker);
        iconPicker = GameObject.Find(PickerName);
        if (iconPicker == null)
            throw new NullReferenceException(PickerName);
        iconPicker.SetActive(false);
    }

    void Start() { Refresh(); }

    static AvatarModel LocalPlayer() { return PanelManager.LocalPlayer(PanelAccess.GetGameUtil()); }

    public void Refresh()
    {
        AvatarModel player = LocalPlayer();
        if (player == null)
            return;
        ShowIcon(player.headIcon);
        SetLabel(LevelLabelName, player.level.ToString());
        SetLabel(ProfileTextLabelName, player.profileText);
        SetLabel(NameLabelName, player.displayName);
        bool member = player.membership > 0;
        SetLabel(MembershipLabelName, member ? player.membership.ToString() : NoMembershipText);
        SetSpriteEnabled(MembershipBadgeName, member);
        SetLabel(FirstStatLabelName, player.statOne.ToString());
        ShowSignature(player.signature);
        SetLabel(SecondStatLabelName, player.statTwo.ToString());
        Debug.Log("Profile: level progress " + player.levelProgress + " of " + player.levelProgressGoal);
        if (player.levelProgressGoal > 0)
            SetProgress(ProgressBarName, (float)player.levelProgress / player.levelProgressGoal);
        else
            SetProgress(ProgressBarName, 0f);
    }

    void ShowIcon(string icon)
    {
        m_ShownIcon = string.IsNullOrEmpty(icon) ? DefaultIcon : icon;
        UIAtlasImage image = Image(HeadIconName);
        if (image != null)
            image.spriteLabel = m_ShownIcon;
    }

    public void Close(GameObject button) { UIHelper.DestroyObject(gameObject); }

    public void OpenPicker(GameObject button)
    {
        iconPicker.SetActive(true);
        if (pickerFilled)
            return;
        FillPicker();
        pickerFilled = true;
    }

    public void ClosePicker(GameObject button) { iconPicker.SetActive(false); }

    public void FillPicker()
    {
        GameObject parent = GameObject.Find(CellParentName);
        if (parent == null)
            return;
        GameObject prefab = Resources.Load(CellPrefabName, typeof(GameObject)) as GameObject;
        if (prefab == null)
            throw new NullReferenceException(CellPrefabName);
        foreach (string icon in IconNames)
        {
            GameObject cell = UIHelper.CreateChild(parent, prefab);
            if (cell == null)
                continue;
            PanelAccess.BindHandler(cell, OnIconClicked);
            Transform child = cell.transform.Find(CellIconName);
            UIAtlasImage image = child != null ? child.GetComponent<UIAtlasImage>() : null;
            if (image != null)
                image.spriteLabel = icon;
            cell.name = icon;
        }
        Resources.UnloadUnusedAssets();
        UILayoutTable table = parent.GetComponent<UILayoutTable>();
        if (table != null)
            table.ArrangeChildren();
    }

    // The server refuses a signature longer than it keeps, so one is not sent.
    public void SaveSignature(GameObject button)
    {
        GameObject found = GameObject.Find(SignatureName);
        if (found == null)
            return;
        // A field being typed in shows its caret in its label: the field's value is the signature.
        UITextField field = found.GetComponent<UITextField>();
        string signature = field != null ? field.value : null;
        UITextBlock label = field != null ? field.textBlock : found.GetComponent<UITextBlock>();
        if (label == null)
            return;
        if (field == null)
            signature = label.text;
        if (Encoding.UTF8.GetByteCount(signature) > SignatureBytes)
        {
            GameUtil.ShowCodeNotice((int)AlertCode.Notice, SignatureTooLongText);
            return;
        }
        PanelAccess.GetServerRequests().SetSignature(GameUtil.currentUserId, signature, OnSignatureReply);
    }

    void ShowSignature(string signature)
    {
        GameObject found = GameObject.Find(SignatureName);
        UITextField field = found != null ? found.GetComponent<UITextField>() : null;
        if (field != null)
            field.value = signature;
        else
            SetLabel(SignatureName, signature);
    }

    public void OnSignatureReply(string replyText)
    {
        ChatMessageSentReply reply = JsonText.Read<ChatMessageSentReply>(replyText);
        AvatarModel player = LocalPlayer();
        if (reply == null || reply.status != 0 || player == null)
            return;
        player.signature = reply.text ?? "";
    }

    public void OnIconClicked(GameObject cell)
    {
        UIAtlasImage image = Image(HeadIconName);
        if (GameObject.Find(HeadIconName) == null)
            return;
        if (image != null)
            image.spriteLabel = cell.name;
        PanelAccess.GetServerRequests().SetHeadIcon(GameUtil.currentUserId, cell.name, OnHeadIconReply);
    }

    // A refused change shows the stored icon again rather than the one clicked.
    public void OnHeadIconReply(string replyText)
    {
        ChatMessageSentReply reply = JsonText.Read<ChatMessageSentReply>(replyText);
        AvatarModel player = LocalPlayer();
        if (reply == null || reply.status != 0)
        {
            ShowIcon(m_ShownIcon);
            return;
        }
        if (player == null)
            return;
        player.headIcon = reply.text ?? "";
        ShowIcon(player.headIcon);
    }

    public void SetLabel(string name, string text) { PanelAccess.SetLabelTextByName(name, text); }

    public void SetProgress(string name, float value)
    {
        GameObject found = GameObject.Find(name);
        UIValueSlider slider = found != null ? found.GetComponent<UIValueSlider>() : null;
        if (slider != null)
            slider.value = value;
    }

    public void SetSpriteEnabled(string name, bool enabled)
    {
        UIAtlasImage image = Image(name);
        if (image != null)
            image.enabled = enabled;
    }

    static UIAtlasImage Image(string name)
    {
        GameObject found = GameObject.Find(name);
        return found != null ? found.GetComponent<UIAtlasImage>() : null;
    }
}
}
