using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bridges;
using OrvunGame.Dancers;
using OrvunGame.Records;
using OrvunGame.Text;

namespace OrvunGame.Panels
{
// One dancer of the results board after a song, with a follow and a befriend button.
public class ResultRow : PanelBase
{
    public const string NameKey = "ResultName";
    public const string LevelKey = "ResultLevel";
    public const string ScoreKey = "ResultScore";
    public const string ValueKey = "ResultValue";
    public const string RankKey = "ResultRank";
    public const string GradeKey = "ResultGrade";
    public const string FollowButton = "ResultFollow";
    public const string FriendButton = "ResultFriend";
    public const string ValueSuffix = " exp";
    public const string RankSuffix = ".";
    public const int FriendRequestedText = 10018;

    static readonly string[] kKeys = { NameKey, LevelKey, ScoreKey, ValueKey, RankKey, GradeKey, FollowButton, FriendButton };
    // Grades 0 to 6; the lowest and the highest index share one sprite.
    public static readonly string[] GradeSprites = { "grade_f", "grade_d", "grade_c", "grade_b", "grade_a", "grade_s", "grade_f" };

    string playerName = "";
    long playerId;
    bool localFlag;

    public string GetPlayerName() { return playerName; }
    public void SetPlayerName(string value) { playerName = value; }
    public long GetPlayerId() { return playerId; }
    public void SetPlayerId(long value) { playerId = value; }
    public bool GetLocalFlag() { return localFlag; }
    public void SetLocalFlag(bool value) { localFlag = value; }

    void Awake() { RegisterChildren(kKeys); }

    void Start()
    {
        PanelAccess.BindHandler(Child(FollowButton), OnFirstButton);
        PanelAccess.BindHandler(Child(FriendButton), OnSecondButton);
    }

    GameObject Child(string key)
    {
        GameObject child;
        return widgets.TryGetValue(key, out child) ? child : null;
    }

    // The row of a dancer nobody can follow or befriend.
    public void HidePlayerButtons()
    {
        foreach (string key in new[] { FollowButton, FriendButton })
        {
            GameObject button = Child(key);
            if (button != null)
                button.SetActive(false);
        }
    }

    public void SetName(string text) { SetText(NameKey, text); }
    public void SetLevelText(string text) { SetText(LevelKey, text); }
    public void SetScore(int score) { SetText(ScoreKey, score.ToString()); }
    public void SetValue(int value) { SetText(ValueKey, value + ValueSuffix); }
    public void SetRank(int rank) { SetText(RankKey, rank + RankSuffix); }

    // An index outside 0..6 is out of range.
    public void SetGrade(int index) { SetSpriteName(GradeKey, GradeSprites[index]); }

    public void OnFirstButton(GameObject button)
    {
        AvatarModel local = ScreenLinks.LocalAvatar();
        if (local != null)
            PanelAccess.GetServerRequests().Request23(local.userId, playerId, OnFollowed);
        button.SetActive(false);
    }

    public void OnFollowed(string replyText)
    {
        JsonText.Read<ServerReply>(replyText);
    }

    public void OnSecondButton(GameObject button)
    {
        if (!localFlag)
            PanelAccess.GetServerRequests().SendFriendRequest(GameUtil.userId, playerName, OnFriendRequested);
        else
            MessageBox.ShowAlert(LocalizedText.GetText(FriendRequestedText), null, null);
        button.SetActive(false);
    }

    public void OnFriendRequested(string replyText)
    {
        if (JsonText.Read<ServerReply>(replyText).status == 0)
            MessageBox.ShowAlert(LocalizedText.GetText(FriendRequestedText), null, null);
    }
}
}
