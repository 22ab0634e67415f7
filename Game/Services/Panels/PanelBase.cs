using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Panels
{
// The base of the rows whose script fills named child widgets: a subclass registers its children
// once and addresses each widget by its key.
public class PanelBase : MonoBehaviour
{
    public readonly Dictionary<string, GameObject> widgets = new Dictionary<string, GameObject>();

    public void SetSpriteName(string key, string name) { WidgetRegistry.SetSpriteName(widgets, key, name); }
    public void SetText(string key, string text) { WidgetRegistry.SetText(widgets, key, text); }
    public string GetText(string key) { return WidgetRegistry.GetText(widgets, key); }

    public void SetColor(string key, float r, float g, float b, float a)
    {
        WidgetRegistry.SetTextColor(widgets, key, new Color(r, g, b, a));
    }

    protected void RegisterChildren(string[] keys) { WidgetRegistry.RegisterChildren(transform, widgets, keys); }
}
}
