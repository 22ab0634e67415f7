using OrvunEngine;

// Mirrors a tick box's state onto a behaviour's enabled flag, once per change whether the box calls back
// or sends its message.
public class UITickBoxEnabler : MonoBehaviour
{
    public Behaviour targetBehaviour;
    public bool negate;
    public bool usesCallback;

    void Start()
    {
        UITickBox box = GetComponent<UITickBox>();
        if (box != null)
        {
            usesCallback = true;
            box.stateChanged += OnStateChanged;
        }
    }

    public void OnStateChanged(bool on)
    {
        if (enabled && targetBehaviour != null)
            targetBehaviour.enabled = negate ? !on : on;
    }

    void OnActivate(bool on)
    {
        if (!usesCallback)
            OnStateChanged(on);
    }
}
