using System;
using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Panels
{
// The named-child registry that the rows and list entries keep, and the setters on it. A key that
// is not registered, or whose object lacks the widget, leaves the row as it is.
public static class WidgetRegistry
{
    // Direct children by name (a path is allowed); a missing child is skipped, a key given twice
    // is refused.
    public static void RegisterChildren(Transform root, Dictionary<string, GameObject> widgets, string[] keys)
    {
        foreach (string key in keys)
        {
            Transform child = root.Find(key);
            if (child != null)
                widgets.Add(key, child.gameObject);
        }
    }

    // The same where a missing child is a fault of the prefab.
    public static void RegisterRequiredChildren(Transform root, Dictionary<string, GameObject> widgets, string[] keys)
    {
        foreach (string key in keys)
        {
            Transform child = root.Find(key);
            if (child == null)
                throw new NullReferenceException(key);
            widgets.Add(key, child.gameObject);
        }
    }

    // Among the active objects of the hierarchy, depth first, the first of each key's name; a key
    // already registered keeps its object.
    public static void RegisterBySearch(GameObject root, Dictionary<string, GameObject> widgets, string[] keys)
    {
        Transform[] all = root.GetComponentsInSubtree<Transform>();
        foreach (string key in keys)
        {
            if (widgets.ContainsKey(key))
                continue;
            foreach (Transform candidate in all)
                if (string.Equals(candidate.gameObject.name, key, StringComparison.Ordinal))
                {
                    widgets.Add(key, candidate.gameObject);
                    break;
                }
        }
    }

    public static T Widget<T>(Dictionary<string, GameObject> widgets, string key) where T : Component
    {
        GameObject target;
        if (key == null || !widgets.TryGetValue(key, out target) || target == null)
            return null;
        return target.GetComponent<T>();
    }

    public static void SetSpriteName(Dictionary<string, GameObject> widgets, string key, string name)
    {
        UIAtlasImage image = Widget<UIAtlasImage>(widgets, key);
        if (image != null)
            image.spriteLabel = name;
    }

    public static void SetText(Dictionary<string, GameObject> widgets, string key, string text)
    {
        UITextBlock label = Widget<UITextBlock>(widgets, key);
        if (label != null)
            label.text = text;
    }

    public static string GetText(Dictionary<string, GameObject> widgets, string key)
    {
        UITextBlock label = Widget<UITextBlock>(widgets, key);
        return label != null ? label.text ?? "" : "";
    }

    public static void SetTextColor(Dictionary<string, GameObject> widgets, string key, Color color)
    {
        UITextBlock label = Widget<UITextBlock>(widgets, key);
        if (label != null)
            label.color = color;
    }

    public static void SetSpriteColor(Dictionary<string, GameObject> widgets, string key, Color color)
    {
        UIAtlasImage image = Widget<UIAtlasImage>(widgets, key);
        if (image != null)
            image.color = color;
    }
}
}
