using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Panels
{
// One dancer of the live score board beside the stage. Its prefab must have both children.
public class ScoreEntry : MonoBehaviour
{
    public const string NameKey = "ScoreName";
    public const string ScoreKey = "ScoreValue";

    static readonly string[] kKeys = { NameKey, ScoreKey };

    public readonly Dictionary<string, GameObject> widgets = new Dictionary<string, GameObject>();

    void Awake() { WidgetRegistry.RegisterRequiredChildren(transform, widgets, kKeys); }

    public void SetSpriteName(string key, string name)
    {
        Require(key);
        WidgetRegistry.SetSpriteName(widgets, key, name);
    }

    public void SetText(string key, string text)
    {
        Require(key);
        WidgetRegistry.SetText(widgets, key, text);
    }

    void Require(string key)
    {
        if (!widgets.ContainsKey(key))
            throw new KeyNotFoundException(key);
    }

    public void SetName(string text) { SetText(NameKey, text); }
    public void SetScore(int score) { SetText(ScoreKey, score.ToString()); }
}
}
