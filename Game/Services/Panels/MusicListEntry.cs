using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Settings;
using OrvunGame.Tables;

namespace OrvunGame.Panels
{
// One song of the music list: art, title, grade and up to six stars; pressing it opens the
// song's detail panel and remembers the song.
public class MusicListEntry : MonoBehaviour
{
    public const string IconKey = "MusicIcon";
    public const string TitleKey = "MusicTitle";
    public const string MarkKey = "MusicMark";
    public const string GradeKey = "MusicGrade";
    public const string StarsName = "Stars";
    public const int StarCount = 6;

    // Built when the class is first used.
    static readonly string[] kKeys = { IconKey, TitleKey, MarkKey, GradeKey };
    public static readonly string[] GradeSprites = { "grade_f", "grade_d", "grade_c", "grade_b", "grade_a", "grade_s", "grade_f" };

    public readonly Dictionary<string, GameObject> widgets = new Dictionary<string, GameObject>();
    public readonly List<GameObject> stars = new List<GameObject>();
    int musicId;

    public int GetMusicId() { return musicId; }

    void Awake()
    {
        WidgetRegistry.RegisterBySearch(gameObject, widgets, kKeys);
        // A list entry does not grow under the pointer.
        UIHoverScale hover = GetComponent<UIHoverScale>();
        if (hover != null)
            hover.enabled = false;
        Transform holder = transform.Find(StarsName);
        if (holder != null)
            for (int i = 0; i < StarCount; ++i)
            {
                Transform star = holder.Find(i.ToString());
                if (star == null)
                    throw new NullReferenceException(StarsName + "/" + i);
                stars.Add(star.gameObject);
            }
        PanelAccess.BindHandler(gameObject, OnPress);
    }

    public void SetSpriteName(string key, string name) { WidgetRegistry.SetSpriteName(widgets, key, name); }
    public void SetText(string key, string text) { WidgetRegistry.SetText(widgets, key, text); }

    // An unknown song is logged and its id kept all the same.
    public void SetMusic(int id)
    {
        try
        {
            MusicItem item = PanelAccess.GetMusicItemTable().GetItem(id);
            SetSpriteName(IconKey, item.detail);
            SetSpriteName(TitleKey, item.name);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
        musicId = id;
    }

    public void SetIcon(string name) { SetSpriteName(IconKey, name); }
    public void SetTitle(string text) { SetText(TitleKey, text); }

    public void SetMarkColor(float r, float g, float b, float a)
    {
        WidgetRegistry.SetSpriteColor(widgets, MarkKey, new Color(r, g, b, a));
    }

    public void SetStars(int n)
    {
        for (int i = 0; i < StarCount; ++i)
            stars[i].SetActive(i < n);
    }

    public void SetGrade(int index) { SetSpriteName(GradeKey, GradeSprites[index]); }

    // The song is remembered first, so that one the table lacks is remembered too.
    public void OnPress(GameObject button)
    {
        SettingsStore.LastMusicId = musicId;
        ScreenLinks.ShowPanel(ScreenLinks.MusicDetailPanelName, true);
        Component detail = ScreenLinks.Find(ScreenLinks.MusicDetailPanelName, "MusicDetailPanel");
        if (detail == null)
            return;
        MusicItem item;
        try
        {
            item = PanelAccess.GetMusicItemTable().GetItem(musicId);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
            return;
        }
        ScreenLinks.Set(detail, "musicId", item.id);
        ScreenLinks.Call(detail, "SetDetail", item.detail);
        ScreenLinks.Call(detail, "SetSecondStat", item.stat2.ToString());
        ScreenLinks.Call(detail, "SetThirdStat", item.stat3.ToString());
        ScreenLinks.Call(detail, "SetTitle", item.title);
        ScreenLinks.Call(detail, "SetFirstStat", item.stat1.ToString());
        ScreenLinks.Call(detail, "SetGroup", item.group.ToString());
    }
}
}
