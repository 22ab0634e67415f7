using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Popups
{
// A popup put over the screen: it stands in front of every popup shown before it, its window takes
// the touches that land on it, and while it is the top one the popups under it take none, so a
// press always reaches the popup the player sees. Closing it gives the one beneath its touches back.
// A modal popup also keeps the screen beneath it from answering: until it closes, only it and the
// popups over it take touches, wherever they land.
public class PopupLayer : MonoBehaviour
{
    // The popup's background, which stops touches from reaching what lies behind it.
    public const string WindowName = "Window";
    // How far in front of the popup beneath a new popup stands, in world units (the interface's
    // camera looks along +z).
    public const float Step = 0.05f;

    static readonly List<PopupLayer> s_Shown = new List<PopupLayer>();
    // This popup's colliders that a popup over it turned off, to turn on again once it is on top.
    readonly List<Collider> covered = new List<Collider>();
    bool modal;

    // The popup's copy, just made, goes on top.
    public static PopupLayer Raise(GameObject popup)
    {
        PopupLayer layer = popup.GetComponent<PopupLayer>();
        if (layer == null)
            layer = popup.AddComponent<PopupLayer>();
        layer.PutOnTop();
        return layer;
    }

    // The popup's copy, just made, goes on top, and nothing beneath it answers while it is shown.
    public static PopupLayer RaiseModal(GameObject popup)
    {
        PopupLayer layer = Raise(popup);
        layer.modal = true;
        UICamera.inputScope = TakesTouches;
        return layer;
    }

    // The top modal popup shown and those over it; a hidden one keeps nothing from answering.
    static bool TakesTouches(GameObject target)
    {
        Forget();
        int lowest = s_Shown.FindLastIndex(layer => layer.modal && UIHelper.IsActive(layer.gameObject));
        if (lowest < 0)
            return true;
        Transform touched = target.transform;
        for (int i = lowest; i < s_Shown.Count; ++i)
            if (touched.IsChildOf(s_Shown[i].transform))
                return true;
        return false;
    }

    static PopupLayer Top
    {
        get
        {
            Forget();
            return s_Shown.Count > 0 ? s_Shown[s_Shown.Count - 1] : null;
        }
    }

    void PutOnTop()
    {
        PopupLayer beneath = Top;
        if (beneath == this)
            return;
        s_Shown.Remove(this);
        GameObject window = FindWindow();
        if (window != null && window.GetComponent<Collider>() == null)
            window.AddComponent<BoxCollider>();
        if (beneath != null)
        {
            Vector3 place = transform.position;
            float front = beneath.transform.position.z - Step;
            if (place.z > front)
                transform.position = new Vector3(place.x, place.y, front);
            foreach (Collider collider in beneath.GetComponentsInSubtree<Collider>(true))
                if (collider.enabled)
                {
                    collider.enabled = false;
                    beneath.covered.Add(collider);
                }
        }
        s_Shown.Add(this);
    }

    GameObject FindWindow()
    {
        Transform window = transform.Find(WindowName);
        return window != null ? window.gameObject : null;
    }

    // Popups destroyed with their scene leave no entry behind.
    static void Forget()
    {
        s_Shown.RemoveAll(layer => layer == null);
    }

    void Uncover()
    {
        foreach (Collider collider in covered)
            if (collider != null)
                collider.enabled = true;
        covered.Clear();
    }

    void OnDestroy()
    {
        bool wasTop = s_Shown.Count > 0 && s_Shown[s_Shown.Count - 1] == this;
        s_Shown.Remove(this);
        PopupLayer top = Top;
        if (wasTop && top != null)
            top.Uncover();
        if (!s_Shown.Exists(layer => layer.modal))
            UICamera.inputScope = null;
    }
}
}
