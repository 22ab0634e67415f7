using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Panels;

namespace OrvunGame.FriendsFlow
{
// What the friend screen's three rows share: the key, value, name and colour children under the
// same names, each setter doing nothing where the row's template lacks its child.
public class PlayerRow : PanelBase
{
    public const string IconName = "RowIcon";
    public const string ValueName = "RowValue";
    public const string KeyName = "RowKey";
    public const string ExtraName = "RowExtra";
    public const string NameName = "RowName";
    public const string ColourName = "RowColour";

    string key = "";

    // The other player's id in decimal.
    public string Key
    {
        get { return key; }
        set { key = value ?? ""; }
    }

    public void SetKeyText(string text) { SetText(KeyName, text); }
    public void SetNameText(string text) { SetText(NameName, text); }
    public void SetValueText(int value) { SetText(ValueName, value.ToString()); }

    public void SetColour(Color colour)
    {
        UIWidget widget = WidgetRegistry.Widget<UIWidget>(widgets, ColourName);
        if (widget != null)
            widget.color = colour;
    }

    protected void Register(string[] names) { RegisterChildren(names); }

    protected void BindButton(string name, UIEventHooks.PlainHook handler)
    {
        GameObject button = PanelAccess.FindDescendant(gameObject, name);
        if (button == null)
            throw new NullReferenceException(name);
        PanelAccess.BindHandler(button, handler);
    }
}
}
