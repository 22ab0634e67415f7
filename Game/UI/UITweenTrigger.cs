using OrvunEngine;

// Plays, reverses or flips the tweens of one group on a target on a chosen event, and can switch
// the target off once they have all stopped in the chosen direction.
public class UITweenTrigger : MonoBehaviour
{
    public GameObject tweenTarget;
    public GameObject notifyObject;
    public string notifyMessage;
    public UITweener.FinishedHandler finishedHandler;
    public UITweener[] tweens;
    public int group;
    public int fireOn;
    public int direction = (int)PlayDirection.Forward;
    public bool rewind;
    public int enableMode;
    public int finishMode;
    public bool withChildren;
    bool started;
    bool hovered;

    void Start()
    {
        started = true;
        if (tweenTarget == null)
            tweenTarget = gameObject;
    }

    void OnEnable()
    {
        if (started && hovered)
            OnHover(UICamera.IsHovered(gameObject));
    }

    void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        if (fireOn == 1 || (fireOn == 3 && isOver) || (fireOn == 4 && !isOver))
            Play(fireOn == 1 ? isOver : fireOn == 3);
        hovered = isOver;
    }

    void OnPress(bool isPressed)
    {
        if (!enabled)
            return;
        if (fireOn == 2 || (fireOn == 5 && isPressed) || (fireOn == 6 && !isPressed))
            Play(fireOn == 2 ? isPressed : fireOn == 5);
    }

    void OnClick()
    {
        if (enabled && fireOn == 0)
            Play(true);
    }

    void OnDoubleClick()
    {
        if (enabled && fireOn == 10)
            Play(true);
    }

    void OnSelect(bool isSelected)
    {
        if (enabled && (fireOn == 11 || (fireOn == 12 && isSelected) || (fireOn == 13 && !isSelected)))
            Play(true);
    }

    void OnActivate(bool isActive)
    {
        if (!enabled)
            return;
        if (fireOn == 7 || (fireOn == 8 && isActive) || (fireOn == 9 && !isActive))
            Play(fireOn == 7 ? isActive : fireOn == 8);
    }

    void Update()
    {
        if (finishMode == 0 || tweens == null)
            return;
        bool allMatched = true;
        foreach (UITweener tween in tweens)
        {
            if (tween == null || tween.group != group)
                continue;
            if (tween.enabled)
                return;
            if ((int)tween.Direction != finishMode)
                allMatched = false;
        }
        if (allMatched)
            UIHelper.SetActiveState(tweenTarget, false);
        tweens = null;
    }

    public void Play(bool forward)
    {
        GameObject go = tweenTarget != null ? tweenTarget : gameObject;
        if (!UIHelper.IsActive(go))
        {
            if (enableMode != 1)
                return;
            UIHelper.SetActiveState(go, true);
        }
        tweens = withChildren ? go.GetComponentsInSubtree<UITweener>() : go.GetComponents<UITweener>();
        if (tweens.Length == 0)
        {
            if (finishMode != 0)
                UIHelper.SetActiveState(go, false);
            return;
        }
        if (direction == (int)PlayDirection.Backward)
            forward = !forward;
        bool activated = false;
        foreach (UITweener tween in tweens)
        {
            if (tween.group != group)
                continue;
            if (!activated && !UIHelper.IsActive(go))
            {
                UIHelper.SetActiveState(go, true);
                activated = true;
            }
            if (direction == (int)PlayDirection.Switch)
                tween.FlipDirection();
            else
                tween.Play(forward);
            if (rewind)
                tween.ResetToStart();
            tween.finishedHandler = finishedHandler;
            if (notifyObject != null && !string.IsNullOrEmpty(notifyMessage))
            {
                tween.finishReceiver = notifyObject;
                tween.finishMessage = notifyMessage;
            }
        }
    }
}
