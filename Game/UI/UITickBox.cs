using OrvunEngine;

// A toggle: a check box alone, a radio button among the tick boxes that share its group root.
public class UITickBox : MonoBehaviour
{
    public delegate void StateCallback(bool state);

    public static UITickBox changingBox;

    public UIWidget markWidget;
    public Animation markAnimation;
    public Transform groupRoot;
    public GameObject notifyObject;
    public string notifyMessage = UIToolkitText.ActivateMessage;
    public StateCallback stateChanged;
    Transform cachedTransformRef;
    public bool snapMark;
    public bool startOn = true;
    public bool allowNone;
    public bool groupWithSiblings;
    bool isOnField = true;
    bool started;

    public bool isOn
    {
        get { return isOnField; }
        set
        {
            if (groupRoot == null || value || allowNone || !started)
                SetState(value);
        }
    }

    void Awake()
    {
        cachedTransformRef = transform;
        if (markWidget != null)
            markWidget.alpha = startOn ? 1f : 0f;
        if (groupWithSiblings)
        {
            groupWithSiblings = false;
            if (groupRoot == null)
                groupRoot = cachedTransformRef.parent;
        }
    }

    void Start()
    {
        if (notifyObject == null)
            notifyObject = gameObject;
        isOnField = !startOn;
        started = true;
        SetState(startOn);
    }

    void OnClick()
    {
        if (enabled)
            isOn = !isOn;
    }

    public void SetState(bool state)
    {
        if (!started)
        {
            isOnField = state;
            startOn = state;
            if (markWidget != null)
                markWidget.alpha = state ? 1f : 0f;
            return;
        }
        if (state == isOnField)
            return;
        if (groupRoot != null && state)
        {
            foreach (UITickBox member in groupRoot.gameObject.GetComponentsInSubtree<UITickBox>(true))
                if (member != this && member.groupRoot == groupRoot)
                    member.SetState(false);
        }
        isOnField = state;
        if (markWidget != null)
        {
            if (snapMark)
                markWidget.alpha = state ? 1f : 0f;
            else
                UIAlphaTween.Launch(markWidget.gameObject, 0.15f, state ? 1f : 0f);
        }
        changingBox = this;
        if (stateChanged != null)
            stateChanged(state);
        if (notifyObject != null && !string.IsNullOrEmpty(notifyMessage))
            notifyObject.SendMessage(notifyMessage, state, SendMessageOptions.DontRequireReceiver);
        changingBox = null;
        if (markAnimation != null)
            ActiveAnimation.Play(markAnimation, state ? PlayDirection.Forward : PlayDirection.Backward);
    }
}
