using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Match;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGame.Lobby
{
// The ranking panel: one page of eight rows of one of the three rankings, its title and the
// player's own rank. A vertical swipe over the rows pages on or back; three tabs change the kind.
public class RankingPanel : MonoBehaviour
{
    public const string CloseButtonName = "RankingCloseButton";
    // The tabs in their binding order: the first shows kind 2, the last kind 0.
    public static readonly string[] TabNames = { "RankingTab2", "RankingTab1", "RankingTab0" };
    public const string RowContainerName = "RankingRows";
    public const string RowPrefabName = "RankingRow";
    public const string TitleLabelName = "RankingTitle";
    public const string OwnRankLabelName = "RankingOwnRank";
    public const int Rows = 8;
    public const int LobbyLevel = 3;
    public const int UnrankedText = 10067;
    // The heads of the two value columns, which mean something else in each kind.
    public const string FirstHeadName = "RankingFirstHead";
    public const string SecondHeadName = "RankingSecondHead";
    static readonly int[] s_FirstHeadTexts = { 10073, 10075, 10077 };
    static readonly int[] s_SecondHeadTexts = { 10074, 10076, 10078 };

    static readonly int[] s_TitleTexts = { 10026, 10027, 10028 };
    public static readonly string[] typeTitles = new string[3];

    static RankingPanel() { ReadTitles(); }

    static void ReadTitles()
    {
        for (int i = 0; i < typeTitles.Length; ++i)
            typeTitles[i] = LocalizedText.GetText(s_TitleTexts[i]);
    }

    public readonly Dictionary<string, GameObject> cells = new Dictionary<string, GameObject>();
    public GameObject rowContainer;
    public readonly List<QuintRecord> entries = new List<QuintRecord>();
    public readonly Dictionary<string, GameObject> tabs = new Dictionary<string, GameObject>();
    public int rankingType;
    public int page;
    public float pressY;

    void Awake()
    {
        // The prefab's own copy is made as the built-in resources load, before the texts are read,
        // which runs the static constructor too early: a panel reads the titles again as it wakes.
        ReadTitles();
        PanelAccess.BindHandlerByName(CloseButtonName, Close);
        PanelAccess.BindHandlerByName(TabNames[0], ShowType2);
        PanelAccess.BindHandlerByName(TabNames[1], ShowType1);
        PanelAccess.BindHandlerByName(TabNames[2], ShowType0);
        foreach (string name in TabNames)
        {
            GameObject tab = GameObject.Find(name);
            if (tab == null)
                throw new NullReferenceException(name);
            tabs.Add(name, tab);
        }
        rowContainer = GameObject.Find(RowContainerName);
        if (rowContainer == null)
            throw new NullReferenceException(RowContainerName);
    }

    void Start()
    {
        GameObject prefab = Resources.Load(RowPrefabName, typeof(GameObject)) as GameObject;
        if (prefab == null)
            throw new NullReferenceException(RowPrefabName);
        for (int i = 0; i < Rows; ++i)
        {
            GameObject row = UIHelper.CreateChild(rowContainer, prefab);
            if (row == null)
                continue;
            PanelAccess.BindPressHandler(row, OnRowPress);
            row.name = i.ToString();
            cells.Add(row.name, row);
        }
        UIScrollPanel scroll = rowContainer.GetComponent<UIScrollPanel>();
        if (scroll != null)
            scroll.ReturnToStart();
        UIGridLayout grid = rowContainer.GetComponent<UIGridLayout>();
        if (grid != null)
            grid.ArrangeChildren();
        Resources.UnloadUnusedAssets();
        HighlightTab(TabNames[2]);
        RequestPage(rankingType, page);
    }

    public void SetLabelByName(string name, string text)
    {
        GameObject found = GameObject.Find(name);
        if (found == null)
            throw new NullReferenceException(name);
        UITextBlock label = found.GetComponent<UITextBlock>();
        if (label != null)
            label.text = text;
    }

    // The highlighted tab is the one whose tint is off.
    public void HighlightTab(string name) { SongTabs.Select(tabs, name); }

    public void RequestPage(int type, int pageNumber)
    {
        AvatarModel player = PanelManager.LocalPlayer(PanelAccess.GetGameUtil());
        if (player == null)
            return;
        PanelAccess.GetServerRequests().GetRanking(player.userId, type, pageNumber, OnRankingPage);
        SetLabelByName(TitleLabelName, typeTitles[type]);
        SetLabelByName(FirstHeadName, LocalizedText.GetText(s_FirstHeadTexts[type]));
        SetLabelByName(SecondHeadName, LocalizedText.GetText(s_SecondHeadTexts[type]));
    }

    // An unranked player is told so, the same on every page.
    public void OnRankingPage(string replyText)
    {
        QuintListReply reply = JsonText.Read<QuintListReply>(replyText);
        if (reply == null || reply.status != 0)
            return;
        SetLabelByName(OwnRankLabelName, reply.int1 < 0 ? LocalizedText.GetText(UnrankedText) : reply.int1.ToString());
        List<QuintRecord> got = ReplyRecords.Present(reply.entries);
        if (got.Count == 0)
        {
            // The rows keep the last page that had entries.
            --page;
            return;
        }
        entries.Clear();
        entries.AddRange(got);
        entries.Sort((a, b) => a.int3.CompareTo(b.int3));
        RefreshRows();
    }

    public void RefreshRows()
    {
        int i = 0;
        foreach (KeyValuePair<string, GameObject> cell in cells)
        {
            RankingRow row = cell.Value.GetComponent<RankingRow>();
            if (row == null)
                throw new NullReferenceException(cell.Key);
            if (i >= entries.Count)
            {
                cell.Value.SetActive(false);
                continue;
            }
            cell.Value.SetActive(true);
            QuintRecord entry = entries[i];
            row.SetRowColor(entry.int3 >= 4 ? Color.white : Color.yellow);
            row.ShowMedal(entry.int3 < 4);
            row.SetName(entry.text1);
            row.SetFirstValue(entry.int1.ToString());
            row.SetRank(entry.int3);
            row.SetSecondValue(entry.int2.ToString());
            ++i;
        }
    }

    public void OnRowPress(GameObject row, bool pressed)
    {
        float y = Input.mousePosition.y;
        if (pressed)
        {
            pressY = y;
            return;
        }
        if (y == pressY)
            return;
        if (pressY < y)
            ++page;
        else if (--page <= 0)
            page = 0;
        RequestPage(rankingType, page);
    }

    // Over the lobby the ranking goes back to its home as the lobby's other panels do: loading the
    // lobby again would open its start panel, the room list after a room game.
    public void Close(GameObject button)
    {
        GameObject lobby = GameObject.Find(PanelManager.ObjectName);
        PanelManager manager = lobby != null ? lobby.GetComponent<PanelManager>() : null;
        if (manager != null)
            manager.OpenPanel(PanelManager.HomePanelName, true);
        else
            PanelAccess.GoToLevel(LobbyLevel);
    }

    public void ShowType0(GameObject button) { ShowType(0, TabNames[2]); }
    public void ShowType1(GameObject button) { ShowType(1, TabNames[1]); }
    public void ShowType2(GameObject button) { ShowType(2, TabNames[0]); }

    void ShowType(int type, string tabName)
    {
        HighlightTab(tabName);
        if (rankingType == type)
            return;
        rankingType = type;
        page = 0;
        // Another kind's rows are not shown under this kind's title, even when its first page is empty.
        entries.Clear();
        RefreshRows();
        RequestPage(type, 0);
    }
}
}
