using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Lobby;
using OrvunGame.Panels;
using OrvunGame.Settings;
using OrvunGame.Tables;

namespace OrvunGame.Match
{
// One song of the song records panel: title, icon, stars and the player's best grade on a
// background whose colour marks the last chosen song. Pressing the background opens the song's
// detail panel in place of the lobby's other panels.
public class SongRecordRow : PanelBase
{
    public const string BackgroundName = "SongRecordBack";
    public const string TitleName = "SongRecordTitle";
    public const string IconName = "SongRecordIcon";
    public const string GradeName = "SongRecordGrade";
    public const string StarParentName = "SongRecordStars";
    public const string StarPrefix = "Star";
    public const int StarCount = 6;

    public readonly List<GameObject> stars = new List<GameObject>();
    public int songId;

    void Awake()
    {
        RegisterChildren(new[] { BackgroundName, TitleName, IconName, GradeName });
        GameObject background;
        if (widgets.TryGetValue(BackgroundName, out background))
            PanelAccess.BindHandler(background, OnPress);
        Transform parent = transform.Find(StarParentName);
        if (parent == null)
            return;
        for (int i = 1; i <= StarCount; ++i)
        {
            Transform star = parent.Find(StarPrefix + i);
            if (star == null)
                throw new NullReferenceException(StarPrefix + i);
            stars.Add(star.gameObject);
        }
    }

    public void SetColor(Color color) { WidgetRegistry.SetSpriteColor(widgets, BackgroundName, color); }
    public void SetId(int id) { songId = id; }
    public void SetTitle(string text) { SetText(TitleName, text); }
    public void SetIcon(string sprite) { SetSpriteName(IconName, sprite); }

    public void SetStars(int n)
    {
        for (int i = 0; i < stars.Count; ++i)
            stars[i].SetActive(i < n);
    }

    // The song is remembered, so that the records panel marks it when it opens again.
    public void OnPress(GameObject button)
    {
        SettingsStore.LastMusicId = songId;
        PanelManager.Instance.ShowPanel(PanelManager.SongDetailPanelName, true);
        MusicItem item = PanelAccess.GetMusicItemTable().GetItem(songId);
        SongDetailPanel detail = SongDetailPanel.Find();
        detail.songId = songId;
        detail.SetIcon(item.iconName);
        detail.SetFirstNumber(item.stat1);
        detail.SetSecondNumber(item.stat2);
        detail.SetTitle(item.title);
        detail.SetStars(item.stars);
        detail.SetDifficulty(item.difficulty);
    }

    // The grade marks are the music list's.
    public void SetGrade(int index) { SetSpriteName(GradeName, MusicListEntry.GradeSprites[index]); }

    public void ShowGrade(bool shown)
    {
        GameObject grade;
        if (widgets.TryGetValue(GradeName, out grade))
            grade.SetActive(shown);
    }
}
}
