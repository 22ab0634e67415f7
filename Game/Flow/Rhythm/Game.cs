using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Dancers;
using OrvunGame.Effects;
using OrvunGame.Lobby;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Settings;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGame.Rhythm
{
// One song on the dance stage: start-up, the song clock (the music's own playback position and
// nothing else), judgement batches to the server, the song's end, and the dancers' overlays.
public class Game : MonoBehaviour
{
    public delegate void InitUIDelegate(GameObject go);

    public const int PracticeSongId = 99999;
    public const int BatchSize = 5;
    // The server's points for a judgement of the best grade: no dancer scores more per judgement.
    public const int PerfectStepPoints = 100;
    // A hold is judged once for each of these it is held, and at least once.
    public const float HoldTickSeconds = 0.4f;
    public const int MissEffect = 1006;
    public const int PracticeEndText = 1002;
    public const float StartWait = 1.0f;
    public const float CountdownDelay = 3.0f;
    public const int LobbyLevel = 3;
    public const int RoomLevel = 9;
    // The lobby's start index of a room game, whose results return to the room scene.
    public const int RoomGameMode = 3;

    public static readonly string MainUIName = "RhythmUI";
    public static readonly string ComboLabelName = "ComboLabel";
    public static readonly string ComboRootName = "ComboRoot";
    public static readonly string SongCardParentName = "SongCardParent";
    public static readonly string SongCardPrefab = "Rhythm/SongCard";
    public static readonly string ResultsPrefab = "Rhythm/ResultsBoard";
    public static readonly string DancerStageName = "DancerStage";
    public static readonly string[] SpawnPointNames = { "Spawn0", "Spawn1", "Spawn2", "Spawn3" };
    public static readonly string[] NameTagNames = { "NameTag0", "NameTag1", "NameTag2", "NameTag3" };
    public static readonly string[] LevelTagNames = { "LevelTag0", "LevelTag1", "LevelTag2", "LevelTag3" };
    public static readonly string[] BadgeNames = { "Badge0", "Badge1", "Badge2", "Badge3" };
    public static readonly string AnchorPartName = "TagAnchor";
    public static readonly string CameraTargetPartName = "CameraTarget";
    public static readonly string FollowerName = "CameraFollower";
    public static readonly string HintName = "RhythmHint";
    public static readonly string BadgeSpriteA = "badgeA";
    public static readonly string BadgeSpriteB = "badgeB";
    public static readonly string OptionHiddenName = "StageExtras";
    static readonly string[] s_UINames = { MainUIName };
    static readonly int[] s_TipTextIds = { 1003, 1004, 10050, 10051, 10052, 10053, 10054, 10055, 10056, 10057,
                                           10058, 10059 };

    static bool s_SimulateOpponents;
    public static string[] tipTexts = new string[12];

    public readonly Dictionary<int, DanceStep> steps = new Dictionary<int, DanceStep>();
    // The schedule in ascending id order: the clock walks it by position, so ids need not be 0…n−1.
    public readonly List<DanceStep> schedule = new List<DanceStep>();
    public TouchDanceStep touch;
    public GameUtil gameUtil;
    public EffectSpawner effects;
    public GameObject stageAnchor;
    public GameObject comboLabelObject;
    public GameObject comboRoot;
    public readonly List<TallyEntry> pendingTallies = new List<TallyEntry>();
    // The simulated opponents' skills by user id, drawn as the song first scores them.
    public readonly Dictionary<long, RobotSkill> robotSkills = new Dictionary<long, RobotSkill>();
    public readonly List<Transform> spawnPoints = new List<Transform>();
    public readonly List<GameObject> nameTags = new List<GameObject>();
    public readonly List<GameObject> levelTags = new List<GameObject>();
    public readonly List<GameObject> kindBadges = new List<GameObject>();
    public readonly Dictionary<string, GameObject> uiObjects = new Dictionary<string, GameObject>();
    public readonly Dictionary<int, InitUIDelegate> uiInitialisers = new Dictionary<int, InitUIDelegate>();
    public GameObject followerObject;
    public int nextStep;
    public bool playing;
    public long userId;
    public int combo;
    public short level;

    public static bool GetSimulateOpponents() { return s_SimulateOpponents; }
    public static void SetSimulateOpponents(bool value) { s_SimulateOpponents = value; }

    AudioSource Music() { return GetComponent<AudioSource>(); }

    void Awake()
    {
        if (SettingsStore.OptionsSwitch2 == 0)
        {
            GameObject hidden = GameObject.Find(OptionHiddenName);
            if (hidden != null)
                hidden.SetActive(false);
        }
        for (int i = 0; i < s_TipTextIds.Length; ++i)
            tipTexts[i] = LocalizedText.GetText(s_TipTextIds[i]);
    }

    void Start() { BeginRound(); }

    public void BeginRound() { StartCoroutine(IntroRoutine()); }

    void OnDisable() { StopAllCoroutines(); }

    static GameObject Require(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }

    public IEnumerator IntroRoutine()
    {
        if (!Init())
            throw new NullReferenceException("Game.Init");
        for (int i = 0; i < 4; ++i)
            kindBadges[i].GetComponent<UIAtlasImage>().enabled = false;
        yield return new WaitForSeconds(StartWait);
        RequestStart();
    }

    public bool Init()
    {
        gameUtil = PanelAccess.GetGameUtil();
        if (gameUtil == null)
            throw new NullReferenceException("GameUtil");
        effects = PanelAccess.GetEffectSpawner();
        if (effects == null)
            throw new NullReferenceException("EffectSpawner");
        stageAnchor = Require(StageNames.StageAnchor);
        stageAnchor.transform.localEulerAngles = new Vector3(0f, -180f, 0f);
        AvatarModel me = LocalAvatar();
        if (me != null)
        {
            touch = GetComponent<TouchDanceStep>();
            if (touch == null)
                throw new NullReferenceException("TouchDanceStep");
            MusicItem item = PanelAccess.GetMusicItemTable().GetItem(me.songId);
            if (LoadStepSchedule(item))
            {
                OrvunEngine.Object clip = PanelAccess.GetBundleLoader().GetMainAsset(ContentUrls.MusicBundleUrl(item.danceName));
                if (clip == null)
                    throw new NullReferenceException(item.danceName);
                AudioSource music = Music();
                music.clip = clip as AudioClip;
                music.Stop();
                if (!PlaceDancers(item.danceName))
                    throw new ArgumentNullException(item.danceName);
            }
            level = me.level;
        }
        comboLabelObject = Require(ComboLabelName);
        comboRoot = GameObject.Find(ComboRootName);
        if (comboRoot != null)
            comboRoot.SetActive(false);
        uiInitialisers[0] = RequireUIComponent;
        for (int i = 0; i < s_UINames.Length; ++i)
        {
            GameObject ui = Require(s_UINames[i]);
            uiInitialisers[i](ui);
            uiObjects[s_UINames[i]] = ui;
        }
        return true;
    }

    // One dancer that cannot be animated (its build failed) must not stop the song for the others.
    void EveryDancer(Action<AvatarModel> act, string what)
    {
        foreach (KeyValuePair<long, GameObject> dancer in Util().dancers)
        {
            AvatarModel model = dancer.Value.GetComponent<AvatarModel>();
            if (model == null)
                continue;
            try
            {
                act(model);
            }
            catch (Exception error)
            {
                Debug.LogWarning("Game: the dancer " + dancer.Key.ToString(CultureInfo.InvariantCulture) + " could not " +
                                 what + ": " + error.Message);
            }
        }
    }

    GameUtil Util() { return gameUtil != null ? gameUtil : PanelAccess.FindGameUtil(); }

    // The local player's dancer, or null while it is not shown.
    AvatarModel LocalAvatar()
    {
        GameUtil util = Util();
        if (util == null || !util.HasDancer(GameUtil.userId))
            return null;
        return util.GetLocalAvatar();
    }

    public bool LoadStepSchedule(MusicItem item)
    {
        OrvunEngine.Object asset = PanelAccess.GetBundleLoader().GetMainAsset(ContentUrls.DataBundleUrl(item.name));
        if (asset == null)
            throw new NullReferenceException(item.name);
        TextAsset text = asset as TextAsset;
        if (text == null)
            return true;
        ReadSteps(text.text, steps);
        ScheduleSteps();
        return true;
    }

    // The clock's order: ascending ids, whatever ids the file skips.
    public void ScheduleSteps()
    {
        schedule.Clear();
        schedule.AddRange(steps.Values);
        schedule.Sort((a, b) => a.id.CompareTo(b.id));
    }

    // Every step row of the document; the first step of an id wins. A row that does not read raises.
    public static void ReadSteps(string document, Dictionary<int, DanceStep> into)
    {
        foreach (var row in XmlRows.Select(document, XmlNames.StepRow))
        {
            DanceStep step = new DanceStep();
            step.id = XmlRows.Int32(row, XmlNames.Id);
            step.kind = XmlRows.Int32(row, XmlNames.Kind);
            step.time = XmlRows.Single(row, XmlNames.Time);
            step.holdTime = XmlRows.Text(row, XmlNames.HoldTime);
            step.pads = XmlRows.Text(row, XmlNames.Pads);
            step.approachTime = XmlRows.Single(row, XmlNames.ApproachTime);
            if (!into.ContainsKey(step.id))
                into.Add(step.id, step);
        }
    }

    public void RequestStart()
    {
        AvatarModel me = LocalAvatar();
        if (me == null)
            return;
        if (me.songId == PracticeSongId)
        {
            StartCountdown();
            return;
        }
        PanelAccess.GetServerRequests().RequestDanceStart(me.userId, OnStartReply);
    }

    // A refused go-ahead has had the request layer's alert; the player goes back to the lobby.
    public void OnStartReply(string reply)
    {
        if (JsonText.Read<ServerReply>(reply).status == 0)
        {
            StartCountdown();
            return;
        }
        Debug.LogWarning("Game: the server did not let the song start: " + reply);
        PanelAccess.LoadLevel(LobbyLevel);
    }

    public void StartCountdown() { StartCoroutine(CountdownRoutine(CountdownDelay)); }

    public IEnumerator CountdownRoutine(float delay)
    {
        ShowOnlyUI(MainUIName);
        GameObject parent = GameObject.Find(SongCardParentName);
        if (parent == null)
            yield break;
        GameObject prefab = Resources.Load(SongCardPrefab, typeof(GameObject)) as GameObject;
        GameObject card = prefab != null ? OrvunEngine.Object.Instantiate(prefab) as GameObject : null;
        if (card == null)
            throw new NullReferenceException(SongCardPrefab);
        card.transform.parent = parent.transform;
        card.transform.localScale = Vector3.one;
        PlayerCard shown = card.GetComponent<PlayerCard>();
        AvatarModel me = LocalAvatar();
        if (shown != null && me != null)
        {
            MusicItem item = PanelAccess.GetMusicItemTable().GetItem(me.songId);
            shown.SetTitle(item.title);
            shown.SetKind(SongKind(item));
            shown.SetIcon(SongIcon(item));
            shown.SetLevel(SongLevel(item));
        }
        ResetCounters();
        yield return new WaitForSeconds(delay);
        Play();
        if (card != null)
            OrvunEngine.Object.Destroy(card);
    }

    // The song table's group is the song's kind (0 to 2), its value its level, its name its icon.
    public static int SongKind(MusicItem item) { return item.group; }
    public static int SongLevel(MusicItem item) { return item.value; }
    public static string SongIcon(MusicItem item) { return item.name; }

    public void Play()
    {
        AvatarModel me = LocalAvatar();
        if (me == null)
            return;
        MusicItem item = PanelAccess.GetMusicItemTable().GetItem(me.songId);
        EveryDancer(dancer => dancer.PlayAnimation(item.danceName), "dance " + item.danceName);
        AudioSource music = Music();
        if (music.clip != null)
            music.Play();
        userId = me.userId;
        ResetCounters();
        playing = true;
        Transform target = AvatarModel.FindPartIn(me.model, CameraTargetPartName);
        if (target != null && spawnPoints.Count > 0)
            SpawnCameraFollower(spawnPoints[0].gameObject, target.gameObject);
    }

    public void ResetCounters()
    {
        nextStep = 0;
        combo = 0;
    }

    void Update()
    {
        if (!playing)
            return;
        AudioSource music = Music();
        if (!music.isPlaying)
        {
            playing = false;
            OnMusicEnd();
            return;
        }
        if (nextStep >= schedule.Count)
            return;
        DanceStep due = schedule[nextStep];
        if (!(music.time >= due.time))
            return;
        // A step the touch input cannot make is counted as fired once its error is logged.
        try
        {
            touch.CreateStep(due);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
            nextStep += 1;
            return;
        }
        Debug.Log("Game: step " + due.id.ToString(CultureInfo.InvariantCulture) + " shows at " +
                  music.time.ToString("R", CultureInfo.InvariantCulture) + " s of the music");
        int second = checked((int)Math.Round((double)music.time, MidpointRounding.ToEven));
        if (second % 30 == 0 && !s_SimulateOpponents)
            PanelAccess.GetServerRequests().RequestRoomScores(userId, OnScorePoll);
        nextStep += 1;
    }

    public void RequireUIComponent(GameObject go)
    {
        if (go.GetComponent<ScoreBoard>() == null)
            throw new NullReferenceException("ScoreBoard");
    }

    public void ShowOnlyUI(string name)
    {
        foreach (KeyValuePair<string, GameObject> entry in uiObjects)
            entry.Value.SetActive(string.Equals(entry.Key, name, StringComparison.Ordinal));
    }

    public void HideUI(string name)
    {
        GameObject ui;
        if (uiObjects.TryGetValue(name, out ui))
            ui.SetActive(false);
    }

    public ScoreBoard GetScoreBoard()
    {
        GameObject ui;
        if (!uiObjects.TryGetValue(MainUIName, out ui))
            throw new NullReferenceException(MainUIName);
        return ui.GetComponent<ScoreBoard>();
    }

    public void EndStep(int stepIndex) { touch.RemoveStep(stepIndex); }

    // Judgements are appended first and sent five at a time, so no judgement is lost.
    void Record(AvatarModel me, int stepIndex, int count)
    {
        if (me.songId == PracticeSongId)
            return;
        pendingTallies.Add(new TallyEntry { id = stepIndex, count = count });
        if (pendingTallies.Count < BatchSize)
            return;
        PanelAccess.GetServerRequests().SendStepResults(me.userId, TakePending(), OnResultsFlushed);
    }

    List<TallyEntry> TakePending()
    {
        List<TallyEntry> sent = new List<TallyEntry>(pendingTallies);
        pendingTallies.Clear();
        return sent;
    }

    public void OnMiss(int stepIndex)
    {
        AvatarModel me = LocalAvatar();
        if (me == null)
            return;
        Record(me, stepIndex, 1);
        combo = 0;
        ShowCombo(0);
        if (effects != null)
            effects.Show(MissEffect, stageAnchor.transform, true);
    }

    public void OnHit(int stepIndex, int value)
    {
        AvatarModel me = LocalAvatar();
        if (me == null)
            return;
        Record(me, stepIndex, value);
        int before = combo;
        combo += 1;
        ShowCombo(before);
    }

    public void ShowCombo(int count)
    {
        if (count < 2)
        {
            comboRoot.SetActive(false);
            return;
        }
        comboRoot.SetActive(true);
        Animation animation = comboLabelObject.GetComponent<Animation>();
        if (animation != null)
            animation.Play();
        UITextBlock label = comboLabelObject.GetComponent<UITextBlock>();
        if (label != null)
            label.text = count.ToString(CultureInfo.InvariantCulture);
    }

    public void OnStepResultsReply(string reply) { OnResultsFlushed(reply); }

    public void OnResultsFlushed(string reply)
    {
        TallyReply parsed = JsonText.Read<TallyReply>(reply);
        if (parsed.status != 0)
            return;
        ScoreBoard board = GetScoreBoard();
        if (board == null)
            return;
        if (s_SimulateOpponents)
            ScoreRobots(PointsOffered(nextStep), board);
        board.SetScore(userId, parsed.score);
    }

    // The best score of the schedule's first `count` steps: a best grade for each judgement a
    // perfect dance earns on them.
    public int PointsOffered(int count)
    {
        int points = 0;
        for (int i = 0; i < count && i < schedule.Count; ++i)
            points += PerfectStepPoints * Judgements(schedule[i]);
        return points;
    }

    public static int Judgements(DanceStep step)
    {
        if (step.kind != 1)
            return 1;
        double hold = double.Parse(step.holdTime, NumberStyles.Float, CultureInfo.InvariantCulture);
        return Math.Max(1, (int)Math.Floor(hold / HoldTickSeconds + 1e-6));
    }

    // The other dancers' made-up scores for what the song has offered, shown on the board when there is one.
    void ScoreRobots(int offered, ScoreBoard board)
    {
        foreach (KeyValuePair<long, GameObject> dancer in gameUtil.dancers)
        {
            AvatarModel model = dancer.Value.GetComponent<AvatarModel>();
            if (model == null)
                throw new NullReferenceException(dancer.Key.ToString(CultureInfo.InvariantCulture));
            if (model.userId == GameUtil.userId)
                continue;
            RobotSkill robot;
            if (!robotSkills.TryGetValue(dancer.Key, out robot))
                robotSkills[dancer.Key] = robot = RobotSkill.Draw();
            model.score = robot.Score(model.score, offered);
            if (board != null)
                board.SetScore(dancer.Key, model.score);
        }
    }

    public void OnScorePoll(string reply)
    {
        PairListReply parsed = JsonText.Read<PairListReply>(reply);
        if (parsed.status != 0)
            return;
        ScoreBoard board = GetScoreBoard();
        if (board != null)
            board.UpdateScores(parsed.entries);
    }

    public void OnMusicEnd()
    {
        AvatarModel me = LocalAvatar();
        if (me == null)
            throw new NullReferenceException("local dancer");
        if (me.songId != PracticeSongId)
        {
            if (s_SimulateOpponents)
                ScoreRobots(PointsOffered(schedule.Count), null);
            // Once sent, the entries are gone: a later song starts from an empty batch.
            if (pendingTallies.Count != 0)
                PanelAccess.GetServerRequests().SendStepResults(GameUtil.userId, TakePending(), OnFinalFlush);
            else
                PanelAccess.GetServerRequests().RequestDanceResults(GameUtil.userId, OnFinalResults);
        }
        else
        {
            MessageBox.ShowConfirm(LocalizedText.GetText(PracticeEndText), OnPracticeEndChoice, null, null);
        }
        EveryDancer(dancer => dancer.PlayIdle(), "go back to its idle clip");
        ShowCombo(0);
        AudioSource music = Music();
        if (music.clip != null)
            music.Stop();
        HideUI(MainUIName);
        touch.ClearSteps();
    }

    public void OnFinalFlush(string reply)
    {
        OnResultsFlushed(reply);
        PanelAccess.GetServerRequests().RequestDanceResults(GameUtil.userId, OnFinalResults);
    }

    public void OnPracticeEndChoice(bool again, object data)
    {
        if (again)
        {
            StartCountdown();
            return;
        }
        GameUtil util = PanelAccess.GetGameUtil();
        if (util == null)
            throw new NullReferenceException("GameUtil");
        util.ClearDancers(false);
        PanelAccess.LoadLevel(LobbyLevel);
    }

    // A failure is a warning, and the player goes back instead of staying on a hidden song screen.
    public void OnFinalResults(string reply)
    {
        try
        {
            DanceResultsReply parsed = JsonText.Read<DanceResultsReply>(reply);
            if (parsed.status != 0)
                throw new ArgumentNullException(reply);
            AvatarModel me = PanelAccess.GetGameUtil().GetLocalAvatar();
            foreach (DanceResultEntry entry in parsed.results)
            {
                if (string.Equals(entry.name, me.displayName, StringComparison.Ordinal))
                {
                    me.number3 += entry.gain2;
                    me.number1 += entry.gain1;
                    break;
                }
            }
            GameObject prefab = Resources.Load(ResultsPrefab, typeof(GameObject)) as GameObject;
            GameObject copy = prefab != null ? OrvunEngine.Object.Instantiate(prefab) as GameObject : null;
            ResultsBoard board = copy != null ? copy.GetComponent<ResultsBoard>() : null;
            if (board != null)
            {
                MusicItem item = PanelAccess.GetMusicItemTable().GetItem(me.songId);
                if (s_SimulateOpponents)
                {
                    foreach (KeyValuePair<long, GameObject> dancer in gameUtil.dancers)
                    {
                        AvatarModel model = dancer.Value.GetComponent<AvatarModel>();
                        if (model == null)
                            throw new NullReferenceException(dancer.Key.ToString(CultureInfo.InvariantCulture));
                        if (model.userId != GameUtil.userId)
                            parsed.results.Add(MakeSimulatedResult(model.score, model.displayName, item.gradeThresholds));
                    }
                }
                board.Show(parsed.results, SongKind(item), item.title, me.displayName);
            }
            HideUI(MainUIName);
        }
        catch (Exception error)
        {
            Debug.LogWarning("Game: the song's results could not be shown: " + error.Message);
            PanelAccess.LoadLevel(PanelManager.startIndex == RoomGameMode ? RoomLevel : LobbyLevel);
        }
    }

    // A score above every threshold is the best grade: one past the last threshold.
    public static DanceResultEntry MakeSimulatedResult(int score, string name, string thresholds)
    {
        DanceResultEntry entry = new DanceResultEntry();
        entry.score = score;
        entry.name = name;
        entry.gain2 = OrvunEngine.Random.Range(20, 100);
        string[] pieces = thresholds.Split('|');
        entry.gradeIndex = pieces.Length;
        for (int i = 0; i < pieces.Length; ++i)
        {
            if (score <= int.Parse(pieces[i], NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture))
            {
                entry.gradeIndex = i;
                break;
            }
        }
        return entry;
    }

    public bool PlaceDancers(string danceName)
    {
        GameObject stage = Require(DancerStageName);
        foreach (string name in SpawnPointNames)
        {
            Transform point = stage.transform.Find(name);
            if (point != null)
                spawnPoints.Add(point);
        }
        AddFound(NameTagNames, nameTags);
        AddFound(LevelTagNames, levelTags);
        AddFound(BadgeNames, kindBadges);
        try
        {
            int i = 0;
            foreach (KeyValuePair<long, GameObject> dancer in Util().dancers)
            {
                AvatarModel model = dancer.Value.GetComponent<AvatarModel>();
                if (model == null)
                    continue;
                Transform point = spawnPoints[i];
                i += 1;
                if (model.BuildAt(point.position, danceName))
                {
                    model.AttachEffect(IdleEffect(model.kind));
                    model.SetLocalScale(new Vector3(0.8f, 0.8f, 0.8f));
                    model.PlayIdle();
                }
            }
        }
        catch (Exception error)
        {
            Debug.LogWarning("Game: not every dancer could be placed: " + error.Message);
        }
        return true;
    }

    // The effect that follows a dancer of that kind while it stands on the stage.
    public static int IdleEffect(int kind) { return kind <= 0 ? 3000 : kind == 1 ? 3001 : 3012; }

    static void AddFound(string[] names, List<GameObject> into)
    {
        foreach (string name in names)
        {
            GameObject found = GameObject.Find(name);
            if (found != null)
                into.Add(found);
        }
    }

    public void SpawnCameraFollower(GameObject from, GameObject target)
    {
        if (followerObject != null)
            Destroy(followerObject);
        followerObject = new GameObject(FollowerName);
        CameraFollower follower = followerObject.AddComponent<CameraFollower>();
        if (follower != null)
            follower.Follow(from, target);
    }

    void LateUpdate()
    {
        if (!playing)
            return;
        AvatarModel me = LocalAvatar();
        AudioSource music = Music();
        if (me != null && music.clip != null && me.songId == PracticeSongId)
            ShowHint(music.time <= 12.0f ? tipTexts[0] : tipTexts[1]);
        int i = 0;
        foreach (KeyValuePair<long, GameObject> dancer in gameUtil.dancers)
        {
            AvatarModel model = dancer.Value.GetComponent<AvatarModel>();
            if (model == null)
                continue;
            Transform anchor = AvatarModel.FindPartIn(model.model, AnchorPartName);
            if (anchor == null)
                continue;
            PlaceTag(nameTags[i], anchor.position);
            PlaceTag(levelTags[i], anchor.position + new Vector3(0f, 0.15f, 0f));
            PlaceTag(kindBadges[i], anchor.position + new Vector3(0.4f, 0.17f, 0f));
            UITextBlock name = nameTags[i].GetComponent<UITextBlock>();
            if (name != null)
            {
                name.text = model.appearing ? "" : model.displayName;
                name.color = Color.white;
            }
            if (levelTags[i].GetComponent<UITextBlock>() != null)
                ShowLevelTitle(levelTags[i], level);
            ShowBadge(kindBadges[i], model.kind);
            i += 1;
        }
    }

    static void PlaceTag(GameObject tag, Vector3 position)
    {
        tag.transform.position = position;
        tag.transform.localEulerAngles = new Vector3(0f, 180f, 0f);
    }

    public static void ShowBadge(GameObject badge, int kind)
    {
        UIAtlasImage image = badge.GetComponent<UIAtlasImage>();
        if (image == null)
            return;
        image.enabled = true;
        if (kind == 0)
            image.enabled = false;
        else
            image.spriteLabel = kind == 1 ? BadgeSpriteA : BadgeSpriteB;
    }

    public void ShowHint(string text)
    {
        GameObject hint = GameObject.Find(HintName);
        if (hint == null)
            return;
        UITextBlock label = hint.GetComponent<UITextBlock>();
        if (label == null)
            throw new NullReferenceException(HintName);
        label.text = text;
    }

    static readonly byte[,] s_LevelColours = {
        { 255, 247, 214 }, { 201, 253, 75 }, { 148, 252, 236 }, { 35, 199, 255 }, { 255, 130, 130 },
        { 245, 17, 0 }, { 234, 132, 255 }, { 153, 85, 253 }, { 255, 250, 104 }, { 255, 174, 0 },
    };

    public static void ShowLevelTitle(GameObject tag, short level)
    {
        if (tag == null)
            throw new NullReferenceException("level tag");
        UITextBlock label = tag.GetComponent<UITextBlock>();
        if (label == null || level > 30)
            return;
        int band = level <= 3 ? 0 : (level - 1) / 3;
        label.text = tipTexts[2 + band];
        label.color = new Color(s_LevelColours[band, 0] / 255f, s_LevelColours[band, 1] / 255f,
                                s_LevelColours[band, 2] / 255f, 1f);
    }
}
}
