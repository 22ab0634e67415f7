using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.LoginFlow;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Rhythm;
using OrvunGame.Startup;
using OrvunGame.Tables;

namespace GameRunScripts
{
// The first scene of the robot match run's bundle: the game's service objects and tables, a fresh guest with
// a new character, three robots of kinds 0 to 2, a robot match on the test song through the
// request layer, then the stage through the loading scene. The generator's seed is fixed, so that
// every run draws the same robots (their genders pick their bundles) and the same scores; the frame
// rate is the game's, which its login sets.
public class RobotMatchStart : MonoBehaviour
{
    const int kSeed = 20101;
    public const int SongId = 301;
    public const int StageLevel = 4;
    const int kRobots = 3;

    void Awake()
    {
        OrvunEngine.Random.seed = kSeed;
        Application.targetFrameRate = 60;
        GameBootstrap.MakeServiceObjects();
    }

    bool m_LoggingIn;

    // The tables the login and lobby scenes would have read before a match.
    void Start()
    {
        BundleLoader loader = PanelAccess.GetBundleLoader();
        foreach (string name in new[] { BundleNames.Items, BundleNames.Songs, BundleNames.Effects })
            loader.RequestBundle(ContentUrls.DataBundleUrl(name), 0);
        loader.DownloadQueued();
    }

    void Update()
    {
        BundleLoader loader = PanelAccess.GetBundleLoader();
        if (m_LoggingIn || loader.PendingCount != 0)
            return;
        m_LoggingIn = true;
        PanelAccess.GetMusicItemTable().Load(loader);
        PanelAccess.GetEquipItemTable().Load();
        PanelAccess.GetEffectItemTable().Load();
        PanelAccess.GetServerRequests().RequestLogin(Guid.NewGuid().ToString(), "", "", 1, OnLogin);
    }

    public void OnLogin(string replyText)
    {
        LoginReply reply = JsonText.Read<LoginReply>(replyText);
        if (reply.status != 0)
        {
            Debug.LogError("RobotMatchStart: the server refused the guest login with status " + reply.status);
            return;
        }
        ServerRequests requests = PanelAccess.GetServerRequests();
        requests.sessionNumber = reply.sessionNumber;
        requests.sessionText = reply.sessionText;
        requests.CreateCharacter(0, "Runner", OnCharacter);
    }

    public void OnCharacter(string replyText)
    {
        ProfileListReply reply = JsonText.Read<ProfileListReply>(replyText);
        if (reply.status != 0 || reply.profiles.Count == 0)
        {
            Debug.LogError("RobotMatchStart: the server made no character, status " + reply.status);
            return;
        }
        PlayerProfile profile = reply.profiles[0];
        GameUtil util = PanelAccess.GetGameUtil();
        AvatarModel me = util.GetOrCreateDancer(profile.playerId, profile.genderFlag, profile.name, profile.first16BitValue);
        GameUtil.userId = profile.playerId;
        Login.CopyProfile(profile, me);
        me.songId = SongId;
        for (int i = 0; i < kRobots; ++i)
        {
            AvatarModel robot = util.CreateRobot(-1 - i, "Robot " + (i + 1), 1);
            robot.kind = i;
            robot.equipment = "";
        }
        PanelAccess.GetServerRequests().RequestRobotMatch(GameUtil.userId, SongId, OnMatch);
    }

    public void OnMatch(string replyText)
    {
        ServerReply reply = JsonText.Read<ServerReply>(replyText);
        if (reply.status != 0)
        {
            Debug.LogError("RobotMatchStart: the server refused the robot match with status " + reply.status);
            return;
        }
        Game.SetSimulateOpponents(true);
        PanelAccess.LoadLevel(StageLevel);
    }
}
}
