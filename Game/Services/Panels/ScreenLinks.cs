using System;
using System.Reflection;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;

namespace OrvunGame.Panels
{
// The screens the rows talk to, reached by their class names on objects of fixed names: a screen
// whose object or component is not in the scene is skipped by its caller.
public static class ScreenLinks
{
    // The lobby's manager sits on the lobby's object; the music detail panel is its song detail
    // panel, whose object bears the panel's name.
    public const string PanelManagerName = "Lobby";
    public const string MusicDetailPanelName = "SongDetailPanel";
    public const string PrefabHostName = "PrefabHost";
    public const string FriendScreenName = "FriendScreen";

    // The component of that class on the active object of that name; null when either is absent.
    public static Component Find(string objectName, string className)
    {
        GameObject holder = GameObject.Find(objectName);
        return holder != null ? holder.GetComponent(className) : null;
    }

    public static Component FindOn(GameObject holder, string className)
    {
        return holder != null ? holder.GetComponent(className) : null;
    }

    // The nearest component of that class on the object or above it.
    public static Component FindAbove(Transform start, string className)
    {
        for (Transform at = start; at != null; at = at.parent)
        {
            Component found = at.gameObject.GetComponent(className);
            if (found != null)
                return found;
        }
        return null;
    }

    // A public method of a present screen; a screen without that method is a fault of its class.
    public static object Call(Component target, string method, params object[] args)
    {
        MethodInfo call = target.GetType().GetMethod(method, BindingFlags.Public | BindingFlags.Instance);
        if (call == null)
            throw new MissingMethodException(target.GetType().Name, method);
        return call.Invoke(target, args);
    }

    // A public field or property of a present screen.
    public static void Set(Component target, string member, object value)
    {
        Type type = target.GetType();
        FieldInfo field = type.GetField(member, BindingFlags.Public | BindingFlags.Instance);
        if (field != null)
        {
            field.SetValue(target, value);
            return;
        }
        PropertyInfo property = type.GetProperty(member, BindingFlags.Public | BindingFlags.Instance);
        if (property == null)
            throw new MissingMemberException(type.Name, member);
        property.SetValue(target, value, null);
    }

    // A public field or property of any record, read by name; null when it has none.
    public static object Get(object record, string member)
    {
        if (record == null)
            return null;
        Type type = record.GetType();
        FieldInfo field = type.GetField(member, BindingFlags.Public | BindingFlags.Instance);
        if (field != null)
            return field.GetValue(record);
        PropertyInfo property = type.GetProperty(member, BindingFlags.Public | BindingFlags.Instance);
        return property != null ? property.GetValue(record, null) : null;
    }

    public static void ShowPanel(string panelName, bool shown)
    {
        Component manager = Find(PanelManagerName, "PanelManager");
        if (manager != null)
            Call(manager, "ShowPanel", panelName, shown);
    }

    public static void SetPanelCount(int count)
    {
        Component manager = Find(PanelManagerName, "PanelManager");
        if (manager != null)
            Call(manager, "SetCount", count);
    }

    // The local player's dancer, or null when nobody is logged in or it is not shown.
    public static AvatarModel LocalAvatar()
    {
        GameUtil util = PanelAccess.FindGameUtil();
        return util == null ? null : util.GetLocalPlayer();
    }
}
}
