using OrvunEngine;

// Plays an animation through the animation player on a chosen event (codes as in UITweenTrigger).
public class UIAnimationTrigger : UIEventReaction
{
    public Animation animationTarget;
    public string clip;
    public GameObject notifyObject;
    public string notifyMessage;
    public ActiveAnimation.FinishedHandler finishedCallback;
    public int fireOn;
    public int direction = (int)PlayDirection.Forward;
    public bool rewind;
    public bool dropSelection;
    public int enableMode;
    public int finishMode;
    bool started;
    bool hovered;

    protected override bool hasStarted { get { return started; } set { started = value; } }
    protected override bool wasHovered { get { return hovered; } set { hovered = value; } }

    protected override void React(Event e, bool state)
    {
        int way = TriggerWay(fireOn, e, state);
        if (way != 0)
            Play(way > 0);
    }

    void Play(bool forward)
    {
        if (animationTarget == null)
            animationTarget = GetComponentInSubtree<Animation>();
        if (animationTarget == null)
            return;
        if (dropSelection && UICamera.selection == gameObject)
            UICamera.selection = null;
        int playDirection = forward ? direction : -direction;
        ActiveAnimation anim = ActiveAnimation.Play(animationTarget, clip, (PlayDirection)playDirection,
                                                    (StartRule)enableMode, (FinishRule)finishMode);
        if (anim == null)
            return;
        if (rewind)
            anim.ResetToStart();
        anim.finishedHandler = finishedCallback;
        if (notifyObject != null && !string.IsNullOrEmpty(notifyMessage))
        {
            anim.finishReceiver = notifyObject;
            anim.finishMessage = notifyMessage;
        }
        else
            anim.finishReceiver = null;
    }
}
