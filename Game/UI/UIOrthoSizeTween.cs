using OrvunEngine;

// Zooms the orthographic camera on the object by its size.
public class UIOrthoSizeTween : UITweener
{
    public float from;
    public float to;
    Camera ownCamera;

    // Zero and no write once the camera is gone; the tween stops then.
    public float orthographicSize
    {
        get { return LiveCamera(ref ownCamera) ? ownCamera.orthographicSize : 0f; }
        set
        {
            if (LiveCamera(ref ownCamera))
                ownCamera.orthographicSize = value;
        }
    }

    protected override void ApplyFactor(float factor, bool finished)
    {
        orthographicSize = from * (1f - factor) + to * factor;
    }

    public static UIOrthoSizeTween Launch(GameObject target, float duration, float size)
    {
        UIOrthoSizeTween tween = Launch<UIOrthoSizeTween>(target, duration);
        tween.from = tween.orthographicSize;
        tween.to = size;
        tween.FinishLaunch(duration);
        return tween;
    }
}
