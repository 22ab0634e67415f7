using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;

namespace OrvunGame.Panels
{
// One entry of a selectable list: pressing its button reports the entry to its screen.
public class SelectionRow : MonoBehaviour
{
    public const string IconKey = "SelectionIcon";
    public const string CountKey = "SelectionCount";
    public const string NameKey = "SelectionName";
    public const string StateKey = "SelectionState";
    public const string ButtonName = "SelectionButton";

    static readonly string[] kKeys = { IconKey, CountKey, NameKey, StateKey };
    public static readonly string[] StateSprites = { "state_off", "state_on" };

    public readonly Dictionary<string, GameObject> widgets = new Dictionary<string, GameObject>();
    int entryId;

    public int GetEntryId() { return entryId; }
    public void SetEntryId(int value) { entryId = value; }

    void Start()
    {
        try
        {
            Transform button = transform.Find(ButtonName);
            PanelAccess.BindHandler(button != null ? button.gameObject : null, OnPress);
            WidgetRegistry.RegisterChildren(transform, widgets, kKeys);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    public void SetSpriteName(string key, string name) { WidgetRegistry.SetSpriteName(widgets, key, name); }
    public void SetText(string key, string text) { WidgetRegistry.SetText(widgets, key, text); }

    public void SetIcon(string name) { SetSpriteName(IconKey, name); }
    public void SetCount(int count) { SetText(CountKey, count.ToString()); }
    public void SetName(string text) { SetText(NameKey, text); }
    public void SetState(int index) { SetSpriteName(StateKey, StateSprites[index]); }

    // The screen the row belongs to, above it.
    public void OnPress(GameObject button)
    {
        Component screen = ScreenLinks.FindAbove(transform, "SelectionScreen");
        if (screen != null)
            ScreenLinks.Call(screen, "OnSelect", entryId);
    }
}
}
