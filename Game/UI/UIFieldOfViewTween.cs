using OrvunEngine;

// Zooms the camera on the object by its field of view.
public class UIFieldOfViewTween : UITweener
{
    public float from;
    public float to;
    Camera ownCamera;

    // Zero and no write once the camera is gone; the tween stops then.
    public float fieldOfView
    {
        get { return LiveCamera(ref ownCamera) ? ownCamera.fieldOfView : 0f; }
        set
        {
            if (LiveCamera(ref ownCamera))
                ownCamera.fieldOfView = value;
        }
    }

    protected override void ApplyFactor(float factor, bool finished)
    {
        fieldOfView = from * (1f - factor) + to * factor;
    }

    public static UIFieldOfViewTween Launch(GameObject target, float duration, float fieldOfView)
    {
        UIFieldOfViewTween tween = Launch<UIFieldOfViewTween>(target, duration);
        tween.from = tween.fieldOfView;
        tween.to = fieldOfView;
        tween.FinishLaunch(duration);
        return tween;
    }
}
