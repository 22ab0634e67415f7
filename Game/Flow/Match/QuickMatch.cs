using System.Collections.Generic;
using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Lobby;
using OrvunGame.Records;
using OrvunGame.Rhythm;
using OrvunGame.Text;

namespace OrvunGame.Match
{
// The lobby panel that finds dance partners: a shake of the device or the match button asks the
// server; when nobody waits, the round is danced against one to three robots.
public class QuickMatch : MonoBehaviour
{
    public const string StatusLabelName = "MatchStatusLabel";
    public const string IndicatorName = "MatchIndicator";
    public const string MatchButtonName = "MatchButton";
    public const string BackButtonName = "MatchBackButton";
    public const float ShakeDistance = 2.0f;
    public const int NoPartner = 19;
    public const int StageLevel = 4;
    public const int MatchStartIndex = 1;

    public static string[] statusTexts = new string[3];

    public Vector3 restAcceleration;
    public bool busy;

    void Awake()
    {
        for (int i = 0; i < statusTexts.Length; ++i)
            statusTexts[i] = LocalizedText.GetText(10043 + i);
    }

    void Start()
    {
        try
        {
            PanelAccess.BindHandlerByName(BackButtonName, Back);
            PanelAccess.BindHandlerByName(MatchButtonName, OnMatchButton);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
        restAcceleration = Input.acceleration;
        busy = false;
        ShowStatus(statusTexts[0], false);
        Debug.Log("Lobby: panel " + gameObject.name + " is shown");
    }

    // The rest pose is the one of start-up: a device laid down differently counts as a shake.
    void Update()
    {
        if (busy)
            return;
        float distance = Vector3.Distance(Input.acceleration, restAcceleration);
        if (distance > ShakeDistance)
        {
            busy = true;
            StartMatch();
        }
    }

    public void ShowStatus(string text, bool animate)
    {
        GameObject label = GameObject.Find(StatusLabelName);
        if (label != null)
            label.GetComponent<UITextBlock>().text = text;
        GameObject indicator = GameObject.Find(IndicatorName);
        Animation animation = indicator != null ? indicator.GetComponent<Animation>() : null;
        if (animation == null)
            return;
        if (animate)
            animation.Play();
        else
            animation.Stop();
    }

    public void StartMatch()
    {
        AvatarModel player = LocalPlayer();
        if (player == null)
            return;
        ShowStatus(statusTexts[1], true);
        PanelAccess.GetServerRequests().RequestMatch(player.userId, OnMatchReply);
    }

    public void OnMatchButton(GameObject button) { StartMatch(); }

    public void Back(GameObject button)
    {
        PanelManager.Instance.OpenPanel(PanelManager.HomePanelName, true);
    }

    // After any reply only the button searches again.
    public void OnMatchReply(string replyText)
    {
        MatchReply reply = JsonText.Read<MatchReply>(replyText);
        try
        {
            if (reply.status == 0)
                EnterMatch(reply);
            else if (reply.status == NoPartner)
                AskRobotMatch();
            else
                ShowStatus(statusTexts[0], false);
        }
        finally
        {
            busy = true;
        }
    }

    void EnterMatch(MatchReply reply)
    {
        GameUtil util = PanelAccess.GetGameUtil();
        foreach (MatchPlayerEntry entry in reply.entries)
        {
            AvatarModel partner = util.GetOrCreatePlayer(entry.userId, entry.gender != 0 ? (byte)1 : (byte)0, entry.name, entry.level);
            if (partner == null)
                continue;
            partner.worn = entry.outfit;
            partner.equipment = entry.outfit;
        }
        ShowStatus(statusTexts[2], false);
        AvatarModel player = util.GetLocalPlayer();
        if (player != null)
            player.songId = reply.songId;
        Game.SetSimulateOpponents(false);
        PanelManager.startIndex = MatchStartIndex;
        PanelAccess.GoToLevel(StageLevel);
    }

    void AskRobotMatch()
    {
        AvatarModel player = LocalPlayer();
        if (player == null)
            return;
        int song = Required(PanelAccess.GetMusicItemTable()).RandomSongId();
        Required(PanelAccess.GetServerRequests()).RequestRobotMatch(player.userId, song, OnRobotMatchReply);
    }

    public void OnRobotMatchReply(string replyText)
    {
        MatchReply reply = JsonText.Read<MatchReply>(replyText);
        if (reply.status != 0)
            return;
        PanelManager.startIndex = MatchStartIndex;
        Game.SetSimulateOpponents(true);
        GameUtil util = PanelAccess.GetGameUtil();
        AvatarModel player = util.GetLocalPlayer();
        if (player == null)
            return;
        player.songId = reply.songId;
        string outfit = (bool)player.gender ? DefaultOutfits.forTrue : DefaultOutfits.forFalse;
        int count = OrvunEngine.Random.Range(1, 4);
        long index = 0;
        List<string> names = new List<string> { player.displayName };
        for (int i = 0; i < count; ++i, ++index)
        {
            // A robot never takes the id of a dancer shown already, the local one above all.
            while (util.HasPlayer(index))
                ++index;
            string name = RobotNames.PickRandom(names);
            AvatarModel robot = util.CreateRobot(index, name, (short)OrvunEngine.Random.Range(1, 20));
            if (robot == null)
                continue;
            names.Add(name);
            robot.worn = outfit;
            robot.equipment = outfit;
            robot.robot = true;
        }
        PanelAccess.GoToLevel(StageLevel);
    }

    static AvatarModel LocalPlayer() { return PanelManager.LocalPlayer(PanelAccess.GetGameUtil()); }

    static T Required<T>(T service) where T : class
    {
        if (service == null)
            throw new NullReferenceException(typeof(T).Name);
        return service;
    }
}
}
