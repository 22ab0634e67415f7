using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Panels;
using OrvunGame.Records;

namespace OrvunGame.Rhythm
{
// The ranked results after a song: the header rows drop in, then one row per dancer slides in;
// the board closes itself after 30 s and closing leaves the stage.
public class ResultsBoard : MonoBehaviour
{
    public const float AutoCloseDelay = 30.0f;
    public const float HeaderWait = 2.0f;
    public static readonly string ListRootName = "ResultsList";
    public static readonly string CloseButtonName = "ResultsClose";
    public static readonly string OtherRowPrefab = "Rhythm/ResultRow";
    public static readonly string OwnRowPrefab = "Rhythm/OwnResultRow";
    public static readonly string HeaderRowName = "ResultsHeader";
    public static readonly string MarkChild = "Mark";
    public static readonly string GradeChild = "Grade";
    public static readonly string ScoreChild = "Score";
    public static readonly string TitleChild = "Title";
    public static readonly string[] KindMarks = { "kind0", "kind1", "kind2" };
    public static readonly string[] GradeMarks = { "grade0", "grade1", "grade2", "grade3", "grade4", "grade5", "grade0" };
    const float kRowHeight = 111f;
    const float kSlideX = -1100f;

    public readonly List<DanceResultEntry> unused = new List<DanceResultEntry>();
    public GameObject listRoot;

    void Awake()
    {
        listRoot = GameObject.Find(ListRootName);
        if (listRoot == null)
            throw new NullReferenceException(ListRootName);
    }

    void Start()
    {
        PanelAccess.BindHandlerByName(CloseButtonName, Close);
        StartCoroutine(ResultsBoardAutoClose(AutoCloseDelay));
    }

    public void Show(List<DanceResultEntry> records, int kind, string title, string localName)
    {
        StartCoroutine(ResultsBoardFill(records, kind, title, localName));
    }

    public static void SetRowSprite(Transform t, string name)
    {
        UIAtlasImage image = t != null ? t.GetComponent<UIAtlasImage>() : null;
        if (image != null)
            image.spriteLabel = name;
    }

    public static void SetRowText(Transform t, string text)
    {
        UITextBlock label = t != null ? t.GetComponent<UITextBlock>() : null;
        if (label != null)
            label.text = text;
    }

    // The header: its mark drops in, the row slides down, and it shows the local dancer's line.
    public IEnumerator ResultsBoardFill(List<DanceResultEntry> records, int kind, string title, string localName)
    {
        foreach (Transform t in gameObject.GetComponentsInSubtree<Transform>())
        {
            if (!string.Equals(t.name, HeaderRowName, StringComparison.Ordinal))
                continue;
            Transform mark = t.Find(MarkChild);
            UIScaleTween drop = mark != null ? mark.GetComponent<UIScaleTween>() : null;
            if (drop != null)
            {
                drop.from = new Vector3(500f, 500f, 500f);
                drop.to = new Vector3(100f, 100f, 100f);
                drop.duration = 1.0f;
                drop.easing = UITweener.Easing.BounceAtEnd;
                drop.ResetToStart();
                drop.Play(true);
            }
            UIPositionTween slide = t.GetComponent<UIPositionTween>();
            if (slide != null)
            {
                slide.from = new Vector3(0f, 500f, 0f);
                slide.to = Vector3.zero;
                slide.easing = UITweener.Easing.BounceAtEnd;
                slide.ResetToStart();
                slide.Play(true);
            }
            foreach (DanceResultEntry record in records)
            {
                if (!string.Equals(record.name, localName, StringComparison.Ordinal))
                    continue;
                SetRowSprite(mark, KindMarks[kind]);
                SetRowSprite(t.Find(GradeChild), GradeMarks[record.gradeIndex]);
                SetRowText(t.Find(ScoreChild), record.score.ToString(CultureInfo.InvariantCulture));
                SetRowText(t.Find(TitleChild), title);
            }
        }
        yield return new WaitForSeconds(HeaderWait);
        ShowResults(records, localName);
    }

    public IEnumerator ResultsBoardAutoClose(float delay)
    {
        yield return new WaitForSeconds(delay);
        Close(null);
    }

    public void ShowResults(List<DanceResultEntry> records, string localName)
    {
        GameObject other = Resources.Load(OtherRowPrefab, typeof(GameObject)) as GameObject;
        if (other == null)
            throw new NullReferenceException(OtherRowPrefab);
        GameObject own = Resources.Load(OwnRowPrefab, typeof(GameObject)) as GameObject;
        if (own == null)
            throw new NullReferenceException(OwnRowPrefab);
        // On equal scores the local dancer ranks first: a robot that reached the song's best does
        // not push a perfect dance down.
        records.Sort((a, b) => b.score != a.score ? b.score.CompareTo(a.score)
                                                  : IsNamed(b, localName).CompareTo(IsNamed(a, localName)));
        GameUtil util = PanelAccess.FindGameUtil();
        AvatarModel local = util != null ? util.GetLocalPlayer() : null;
        int index = 0;
        int rank = 1;
        foreach (DanceResultEntry record in records)
        {
            bool mine = IsNamed(record, localName);
            GameObject row = UIHelper.CreateChild(listRoot, mine ? own : other);
            if (row == null)
                throw new NullReferenceException(mine ? OwnRowPrefab : OtherRowPrefab);
            UIPositionTween slide = row.GetComponent<UIPositionTween>();
            if (slide != null)
            {
                slide.from = new Vector3(kSlideX, -kRowHeight * index, 0f);
                slide.to = new Vector3(0f, -kRowHeight * index, 0f);
                slide.duration = 1.0f - 0.1f * index;
                slide.easing = UITweener.Easing.EaseIn;
                slide.ResetToStart();
                slide.Play(true);
                index += 1;
            }
            ResultRow shown = row.GetComponent<ResultRow>();
            if (shown != null)
            {
                shown.SetPlayerId(record.int1);
                shown.SetName(record.name);
                shown.SetScore(record.score);
                shown.SetValue(record.gain1);
                shown.SetGrade(record.gradeIndex);
                shown.SetRank(rank);
                shown.SetLevelText(local != null ? local.text3 : "");
                shown.SetPlayerName(record.name);
                shown.SetLocalFlag(local != null && local.generated);
                // Nobody befriends or follows oneself, and a robot is nobody: its name may well be
                // a real player's.
                if (mine || IsRobot(util, record.name))
                    shown.HidePlayerButtons();
            }
            Debug.Log("ResultsBoard: " + rank + ". " + record.name + " " + record.score);
            rank += 1;
        }
        Resources.UnloadUnusedAssets();
    }

    static bool IsNamed(DanceResultEntry record, string name)
    {
        return string.Equals(record.name, name, StringComparison.Ordinal);
    }

    static bool IsRobot(GameUtil util, string name)
    {
        if (util == null)
            return false;
        foreach (GameObject dancer in util.dancers.Values)
        {
            AvatarModel model = dancer != null ? dancer.GetComponent<AvatarModel>() : null;
            if (model != null && model.robot && string.Equals(model.displayName, name, StringComparison.Ordinal))
                return true;
        }
        return false;
    }

    public void Close(GameObject sender)
    {
        Destroy(gameObject);
        GameUtil util = PanelAccess.FindGameUtil();
        if (util != null)
            util.ClearDancers(false);
        PanelAccess.LoadLevel(PanelManager.startIndex == Game.RoomGameMode ? Game.RoomLevel : Game.LobbyLevel);
    }
}
}
