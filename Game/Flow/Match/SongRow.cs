using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Tables;

namespace OrvunGame.Match
{
// One song of the song list: title, icon and stars; its choose button picks the song for the
// screen below and closes the list.
public class SongRow : PanelBase
{
    public const string StarParentName = "SongRowStars";
    public const string StarPrefix = "Star";
    public const string TitleName = "SongRowTitle";
    public const string IconName = "SongRowIcon";
    public const string ChooseButtonName = "SongRowChoose";
    public const string SharedTitleName = "ChosenSongTitle";
    public const string SharedIconName = "ChosenSongIcon";
    public const string SharedDifficultyName = "ChosenSongDifficulty";
    public const int StarCount = 6;

    public static readonly string[] difficultySprites = SongSprites.Difficulties;

    public readonly List<GameObject> stars = new List<GameObject>();
    public int songId { get; set; }

    void Awake()
    {
        Transform parent = transform.Find(StarParentName);
        if (parent != null)
            for (int i = 1; i <= StarCount; ++i)
            {
                Transform star = parent.Find(StarPrefix + i);
                if (star == null)
                    throw new NullReferenceException(StarPrefix + i);
                stars.Add(star.gameObject);
            }
        RegisterChildren(new[] { TitleName, IconName });
    }

    void Start()
    {
        Transform choose = transform.Find(ChooseButtonName);
        if (choose != null)
            PanelAccess.BindHandler(choose.gameObject, OnChoose);
    }

    public void SetTitle(string text) { SetText(TitleName, text); }
    public void SetIcon(string sprite) { SetSpriteName(IconName, sprite); }

    public void SetStars(int n)
    {
        for (int i = 0; i < StarCount; ++i)
            stars[i].SetActive(i < n);
    }

    public void SetLabelTextByName(string name, string text) { PanelAccess.SetLabelTextByName(name, text); }
    public void SetSpriteByName(string name, string sprite) { PanelAccess.SetSpriteByName(name, sprite); }

    // The song the row shows.
    public void Show(MusicItem item)
    {
        SetTitle(item.title);
        songId = item.id;
        SetIcon(item.iconName);
        SetStars(item.stars);
    }

    public void OnChoose(GameObject button)
    {
        PanelAccess.GetServerRequests().ChooseSong(GameUtil.currentUserId, songId, OnChooseReply);
    }

    // The list closes whatever the answer.
    public void OnChooseReply(string replyText)
    {
        try
        {
            if (JsonText.Read<ServerReply>(replyText).status != 0)
                return;
            MusicItem item = PanelAccess.GetMusicItemTable().GetItem(songId);
            SetLabelTextByName(SharedTitleName, item.title);
            SetSpriteByName(SharedIconName, item.iconName);
            SetSpriteByName(SharedDifficultyName, difficultySprites[item.difficulty]);
        }
        finally
        {
            GameObject panel = GameObject.Find(SongListPanel.PanelName);
            if (panel != null)
                UIHelper.DestroyObject(panel);
        }
    }
}
}
