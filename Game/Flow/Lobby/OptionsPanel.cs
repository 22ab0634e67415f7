using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Settings;

namespace OrvunGame.Lobby
{
// The lobby's options popup: three switches over the stored options, each on while its value is
// 0, stored at once on every change.
public class OptionsPanel : MonoBehaviour
{
    public static readonly string[] SwitchNames = { "OptionSwitch1", "OptionSwitch2", "MusicSwitch" };
    public const string CloseButtonName = "OptionsCloseButton";

    public readonly Dictionary<string, UITickBox> toggles = new Dictionary<string, UITickBox>();

    void Awake()
    {
        PanelAccess.BindHandlerByName(CloseButtonName, Close);
        foreach (string name in SwitchNames)
        {
            GameObject found = PanelAccess.FindDescendant(gameObject, name);
            if (found == null)
                throw new NullReferenceException(name);
            toggles[name] = found.GetComponent<UITickBox>();
        }
        RefreshToggles();
    }

    void Start()
    {
        PanelAccess.BindToggleHandlerByName(SwitchNames[0], OnSwitch1);
        PanelAccess.BindToggleHandlerByName(SwitchNames[1], OnSwitch2);
        PanelAccess.BindToggleHandlerByName(SwitchNames[2], OnSwitch3);
    }

    public void RefreshToggles()
    {
        SetSwitch(SwitchNames[0], SettingsStore.OptionsSwitch1 == 0);
        SetSwitch(SwitchNames[1], SettingsStore.OptionsSwitch2 == 0);
        SetSwitch(SwitchNames[2], SettingsStore.SoundSwitch == 0);
    }

    public void SetSwitch(string name, bool state)
    {
        UITickBox toggle;
        if (toggles.TryGetValue(name, out toggle) && toggle != null)
            toggle.SetState(state);
    }

    public void OnSwitch1(bool state) { SettingsStore.OptionsSwitch1 = state ? 0 : 1; }
    public void OnSwitch2(bool state) { SettingsStore.OptionsSwitch2 = state ? 0 : 1; }
    public void OnSwitch3(bool state) { SettingsStore.SoundSwitch = state ? 0 : 1; }

    // The manager opens this popup outside its registry of panels, so closing it by name there
    // would leave it on screen: one the manager does not hold closes itself.
    public void Close(GameObject button)
    {
        PanelManager manager = PanelManager.Instance;
        if (manager.IsPanelOpen(gameObject.name))
            manager.ClosePanel(gameObject.name);
        else
            UIHelper.DestroyObject(gameObject);
    }
}
}
