using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Lobby;

namespace OrvunGame.Rooms
{
// The hall wheel: turns to the entry chosen last and consumes the choice.
public class WheelMenu : MonoBehaviour
{
    public const string BackButtonName = "HallBackButton";

    public Dictionary<string, GameObject> entries = new Dictionary<string, GameObject>();
    public int current;

    void Awake()
    {
        foreach (string name in WheelEntry.EntryNames)
            entries[name] = GameObject.Find(name);
        current = WheelEntry.Idle;
    }

    void Start()
    {
        try
        {
            PanelAccess.BindHandlerByName(BackButtonName, Back);
        }
        catch (Exception e)
        {
            Debug.LogException(e);
        }
    }

    public void Back(GameObject button)
    {
        PanelManager.Instance.OpenPanel(PanelManager.HomePanelName, true);
    }

    void Update()
    {
        current = WheelEntry.selected;
        if (!WheelEntry.IsChoice(current))
            return;
        UIRotationTween tween = UIRotationTween.Launch(gameObject, WheelEntry.TurnSeconds,
                                                       Quaternion.FromEulerDegrees(0f, 0f, WheelEntry.Angles[current]));
        tween.from = Vector3.zero;
        tween.to = new Vector3(0f, 0f, WheelEntry.Angles[current]);
        WheelEntry.selected = WheelEntry.Idle;
        Resources.UnloadUnusedAssets();
    }
}
}
