using OrvunEngine;

// Plays, reverses or flips the tweens of one group on a target on a chosen event, and can switch
// the target off once they have all stopped in the chosen direction.
public class UITweenTrigger : UIEventReaction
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

    protected override bool hasStarted { get { return started; } set { started = value; } }
    protected override bool wasHovered { get { return hovered; } set { hovered = value; } }

    protected override void Begin()
    {
        if (tweenTarget == null)
            tweenTarget = gameObject;
    }

    protected override void React(Event e, bool state)
    {
        int way = TriggerWay(fireOn, e, state);
        if (way != 0)
            Play(way > 0);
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
