using OrvunEngine;

// Plays an animation through the animation player on a chosen event (codes as in UITweenTrigger).
public class UIAnimationTrigger : MonoBehaviour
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

    void Start()
    {
        started = true;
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
