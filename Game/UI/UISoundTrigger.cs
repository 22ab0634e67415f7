using OrvunEngine;

// Plays an interface sound on one chosen event.
public class UISoundTrigger : MonoBehaviour
{
    public enum Trigger
    {
        OnClick = 0,
        OnHoverEnter = 1,
        OnHoverLeave = 2,
        OnPress = 3,
        OnRelease = 4,
    }

    public AudioClip clip;
    public Trigger fireOn = Trigger.OnClick;
    public float volume = 1f;
    public float pitch = 1f;

    void OnHover(bool isOver)
    {
        if (enabled && ((isOver && fireOn == Trigger.OnHoverEnter) || (!isOver && fireOn == Trigger.OnHoverLeave)))
            UIHelper.PlayEffect(clip, volume, pitch);
    }

    void OnPress(bool isPressed)
    {
        if (enabled && ((isPressed && fireOn == Trigger.OnPress) || (!isPressed && fireOn == Trigger.OnRelease)))
            UIHelper.PlayEffect(clip, volume, pitch);
    }

    void OnClick()
    {
        if (enabled && fireOn == Trigger.OnClick)
            UIHelper.PlayEffect(clip, volume, pitch);
    }
}
