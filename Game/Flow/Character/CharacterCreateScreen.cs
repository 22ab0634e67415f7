using System;
using System.Collections.Generic;
using System.Xml;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Tables;

namespace OrvunGame.Character
{
// The screen on which a new player picks a character kind with two tabs, types a name or draws one
// from the name list, and has the server create the character; the game then goes to scene 3.
public class CharacterCreateScreen : MonoBehaviour
{
    public const string RandomNameButton = "RandomName";
    public const string FirstTabName = "FirstTab";
    public const string SecondTabName = "SecondTab";
    public const string CreateButton = "CreateCharacter";
    public const string NameInputName = "NameInput";
    public const string FirstHighlightName = "FirstTabHighlight";
    public const string SecondHighlightName = "SecondTabHighlight";
    public const int NextLevel = 3;
    static readonly Color kHighlight = new Color(1f, 1f, 1f, 0.58f);

    public readonly Dictionary<string, GameObject> tabs = new Dictionary<string, GameObject>();
    public readonly List<string> randomNames = new List<string>();
    public int kind;

    void Awake() { LoadRandomNames(); }

    void Start()
    {
        PanelAccess.BindHandlerByName(RandomNameButton, OnRandomName);
        PanelAccess.BindHandlerByName(FirstTabName, OnFirstTab);
        PanelAccess.BindHandlerByName(SecondTabName, OnSecondTab);
        PanelAccess.BindHandlerByName(CreateButton, OnCreate);
        foreach (string name in new[] { FirstTabName, SecondTabName })
        {
            GameObject tab = GameObject.Find(name);
            if (tab != null)
                tabs.Add(name, tab);
        }
    }

    // The names are the table bundle's main text, one element each; another kind of asset gives none.
    public void LoadRandomNames()
    {
        string bundle = ContentUrls.DataBundleUrl(BundleNames.Steps);
        BundleLoader loader = PanelAccess.GetBundleLoader();
        OrvunEngine.Object asset = loader.IsLoaded(bundle) ? loader.GetMainAsset(bundle) : null;
        if (asset == null)
            throw new NullReferenceException("CharacterCreateScreen: the name list of " + bundle + " is not loaded");
        TextAsset table = asset as TextAsset;
        if (table == null)
            return;
        XmlDocument document = new XmlDocument();
        document.LoadXml(table.text);
        foreach (XmlNode node in document.DocumentElement.SelectNodes(XmlNames.Name))
            randomNames.Add(node.InnerText);
    }

    public string GetNameText()
    {
        return GameObject.Find(NameInputName).GetComponent<UITextField>().value;
    }

    // Every name of the list can be drawn, the last one too.
    public void OnRandomName(GameObject sender)
    {
        try
        {
            int i = OrvunEngine.Random.Range(0, randomNames.Count);
            GameObject input = GameObject.Find(NameInputName);
            if (input == null)
                throw new NullReferenceException(NameInputName);
            UITextField field = input.GetComponent<UITextField>();
            if (field != null)
                field.value = randomNames[i];
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    public void OnFirstTab(GameObject sender)
    {
        ShowTab(sender, FirstHighlightName, SecondHighlightName);
        kind = 0;
        Debug.Log("CharacterCreateScreen: kind " + kind);
    }

    public void OnSecondTab(GameObject sender)
    {
        ShowTab(sender, SecondHighlightName, FirstHighlightName);
        kind = 1;
        Debug.Log("CharacterCreateScreen: kind " + kind);
    }

    // The pressed tab's button is disabled and lit, the other enabled and unlit.
    void ShowTab(GameObject sender, string litName, string unlitName)
    {
        foreach (KeyValuePair<string, GameObject> tab in tabs)
        {
            UIStateTint tint = tab.Value.GetComponent<UIStateTint>();
            if (tint != null)
                tint.SetEnabled(tab.Key != sender.name);
        }
        foreach (GameObject tab in tabs.Values)
        {
            UIWidget widget = tab.GetComponentInSubtree(typeof(UIWidget)) as UIWidget;
            if (widget == null)
                continue;
            if (widget.name == litName)
                widget.color = kHighlight;
            else if (widget.name == unlitName)
                widget.alpha = 0f;
        }
    }

    public void OnCreate(GameObject sender)
    {
        string name = GetNameText();
        if (string.IsNullOrEmpty(name))
            return;
        if (!Drawable(name) || !TakenWhole())
            return;
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (requests == null)
            throw new NullReferenceException(typeof(ServerRequests).Name);
        requests.CreateCharacter(kind, name, OnCreateReply);
    }

    // A name is drawn with the name field's letters: one with a character they lack would show a
    // gap wherever the game writes the name, so the player is told which.
    bool Drawable(string name)
    {
        UITextBlock label = GameObject.Find(NameInputName).GetComponent<UITextField>().textBlock;
        UITypeface face = label != null ? label.face : null;
        if (face == null)
            return true;
        for (int i = 0; i < name.Length; i += char.IsSurrogatePair(name, i) ? 2 : 1)
        {
            int code = char.ConvertToUtf32(name, i);
            if (CanDraw(face, code))
                continue;
            MessageBox.ShowAlert("This name cannot be used: the game has no letter to draw \"" + char.ConvertFromUtf32(code) +
                                 "\" (U+" + code.ToString("X4") + ") with. Please choose a name of other letters.", null, null);
            return false;
        }
        return true;
    }

    static bool CanDraw(UITypeface face, int code)
    {
        Font font = face.dynamicFont;
        if (font != null)
            return code <= char.MaxValue && font.HasCharacter((char)code);
        return face.glyphSet != null && face.glyphSet.FindGlyph(code) != null;
    }

    // A name typed past the field's limit was cut: the player hears the limit once, and the next
    // press takes the cut name.
    bool TakenWhole()
    {
        UITextField field = GameObject.Find(NameInputName).GetComponent<UITextField>();
        if (!field.wasCut)
            return true;
        field.wasCut = false;
        MessageBox.ShowAlert("A name has at most " + field.charLimit + " letters: the one typed was cut to \"" + field.value +
                             "\". Press Create again to take it, or type another.", null, null);
        return false;
    }

    // The new character becomes the local player.
    public void OnCreateReply(string replyText)
    {
        ProfileListReply reply = JsonText.Read<ProfileListReply>(replyText);
        if (reply.status != 0)
            return;
        PlayerProfile profile = reply.profiles[0];
        AvatarModel avatar = PanelAccess.GetGameUtil().GetOrCreateDancer(profile.playerId, profile.genderFlag,
                                                                           profile.name, profile.first16BitValue);
        if (avatar == null)
            throw new NullReferenceException(typeof(AvatarModel).Name);
        GameUtil.userId = profile.playerId;
        avatar.equipment = profile.equipmentList;
        avatar.worn = profile.equipmentList;
        avatar.number6 = profile.second16BitValue;
        PanelAccess.LoadLevel(NextLevel);
    }
}
}
