using OrvunEngine;

// Mirrors a tick box's state onto an object's active flag and rebuilds the panel that draws it.
public class UITickBoxActivator : MonoBehaviour
{
    public GameObject targetObject;
    public bool negate;

    void Start()
    {
        UITickBox box = GetComponent<UITickBox>();
        if (box != null)
            OnStateChanged(box.isOn);
    }

    public void OnStateChanged(bool on)
    {
        if (targetObject == null)
            return;
        UIHelper.SetActiveState(targetObject, negate ? !on : on);
        UIRenderPanel panel = UIHelper.FindUpwards<UIRenderPanel>(targetObject);
        if (panel != null)
            panel.RebuildNow();
    }

    void OnActivate(bool on)
    {
        OnStateChanged(on);
    }
}
