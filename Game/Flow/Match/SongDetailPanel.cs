using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Records;
using OrvunGame.Rhythm;

namespace OrvunGame.Match
{
// One song before a game against robots: its icon, title, two numbers, stars and difficulty; play
// asks the server for the robot match on it.
public class SongDetailPanel : MonoBehaviour
{
    public const string IconName = "SongDetailIcon";
    public const string FirstNumberName = "SongDetailFirstNumber";
    public const string TitleName = "SongDetailTitle";
    public const string StarsName = "SongDetailStars";
    public const string SecondNumberName = "SongDetailSecondNumber";
    public const string DifficultyName = "SongDetailDifficulty";
    public const string BackButtonName = "SongDetailBackButton";
    public const string PlayButtonName = "SongDetailPlayButton";
    public const int StageLevel = 4;
    public const int PlayStartIndex = 2;

    static readonly string[] kWidgetNames = { IconName, FirstNumberName, TitleName, StarsName, SecondNumberName, DifficultyName };

    public readonly Dictionary<string, GameObject> children = new Dictionary<string, GameObject>();
    public int songId { get; set; }

    void Awake()
    {
        PanelAccess.BindHandlerByName(BackButtonName, Back);
        PanelAccess.BindHandlerByName(PlayButtonName, Play);
        foreach (string name in kWidgetNames)
        {
            GameObject widget = GameObject.Find(name);
            if (widget == null)
                throw new NullReferenceException(name);
            children.Add(name, widget);
        }
    }

    void Start()
    {
        PanelAccess.GetServerRequests().OpenSongDetail(GameUtil.currentUserId, songId, OnSongDetail);
        Debug.Log("Lobby: panel " + gameObject.name + " is shown");
    }

    public void OnSongDetail(string replyText) { JsonText.Read<ServerReply>(replyText); }

    public void SetIcon(string sprite) { SetSpriteByKey(IconName, sprite); }
    public void SetFirstNumber(int value) { SetTextByKey(FirstNumberName, value.ToString()); }
    public void SetTitle(string text) { SetTextByKey(TitleName, text); }
    public void SetSecondNumber(int value) { SetTextByKey(SecondNumberName, value.ToString()); }
    public void SetStars(int count) { SetSpriteByKey(StarsName, SongSprites.Stars[count]); }
    public void SetDifficulty(int difficulty) { SetSpriteByKey(DifficultyName, SongSprites.Difficulties[difficulty]); }

    public void SetSpriteByKey(string key, string sprite)
    {
        GameObject widget;
        UIAtlasImage image = children.TryGetValue(key, out widget) ? widget.GetComponent<UIAtlasImage>() : null;
        if (image != null)
            image.spriteLabel = sprite;
    }

    public void SetTextByKey(string key, string text)
    {
        GameObject widget;
        UITextBlock label = children.TryGetValue(key, out widget) ? widget.GetComponent<UITextBlock>() : null;
        if (label != null)
            label.text = text;
    }

    public static SongDetailPanel Find()
    {
        GameObject panel = GameObject.Find(PanelManager.SongDetailPanelName);
        if (panel == null)
            throw new NullReferenceException(PanelManager.SongDetailPanelName);
        return panel.GetComponent<SongDetailPanel>();
    }

    public void Back(GameObject button)
    {
        PanelManager.Instance.OpenPanel(PanelManager.SongRecordsPanelName, true);
    }

    public void Play(GameObject button)
    {
        if (PanelAccess.GetBundleLoader() == null)
            throw new NullReferenceException("BundleLoader");
        AvatarModel player = RequiredUtil().GetLocalPlayer();
        if (player == null)
            return;
        PanelAccess.GetServerRequests().RequestRobotMatch(player.userId, songId, OnPlayReply);
    }

    // The modes are set before the scene change is asked for, so the dance scene always sees them.
    public void OnPlayReply(string replyText)
    {
        MatchReply reply = JsonText.Read<MatchReply>(replyText);
        if (reply.status != 0)
            return;
        AvatarModel player = RequiredUtil().GetLocalPlayer();
        Game.SetSimulateOpponents(true);
        PanelManager.startIndex = PlayStartIndex;
        if (player == null)
            return;
        player.songId = reply.songId;
        PanelAccess.GoToLevel(StageLevel);
    }

    static GameUtil RequiredUtil()
    {
        GameUtil util = PanelAccess.GetGameUtil();
        if (util == null)
            throw new NullReferenceException("GameUtil");
        return util;
    }
}
}
