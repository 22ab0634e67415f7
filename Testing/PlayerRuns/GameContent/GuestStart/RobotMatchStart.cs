using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Records;
using OrvunGame.Rhythm;

namespace GameRunScripts
{
// The robot match run's first scene: after the fresh guest, three robots of kinds 0 to 2, a robot
// match on the test song through the request layer, then the stage through the loading scene. The
// generator's seed is fixed, so that every run draws the same robots (their genders pick their
// bundles) and the same scores; the frame rate is the game's, which its login sets.
public class RobotMatchStart : GuestDancerStart
{
    const int kSeed = 20101;
    public const int StageLevel = 4;
    const int kRobots = 3;

    protected override void Awake()
    {
        Seed();
        Application.targetFrameRate = 60;
        base.Awake();
    }

    protected virtual void Seed() { OrvunEngine.Random.seed = kSeed; }

    protected virtual int SongId { get { return 301; } }

    protected override void OnDancer(AvatarModel me)
    {
        me.songId = SongId;
        GameUtil util = PanelAccess.GetGameUtil();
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

// The same match on "Night Runner", a song of the table danced with a clip of its own.
public class NightRunnerMatchStart : RobotMatchStart
{
    protected override int SongId { get { return 102; } }
}

// Ten such matches in a row: each time the results board's Close has brought the guest back to the
// lobby, the next match begins as the first did. The generator is the one the player's --seed
// started, as in the game, so the robots' skills are each match's next draws.
public class RobotMatchesStart : RobotMatchStart
{
    public const int Matches = 10;
    int m_Begun = 1;

    // The player's --seed has seeded the generator, as it seeds the game's.
    protected override void Seed() { }

    protected override void Awake()
    {
        base.Awake();
        DontDestroyOnLoad(gameObject);
    }

    void OnLevelWasLoaded(int level)
    {
        if (level != Game.LobbyLevel || m_Begun == Matches)
            return;
        ++m_Begun;
        OnDancer(PanelAccess.GetGameUtil().GetLocalPlayer());
    }
}
}
