using OrvunEngine;

// Fades the audio source on the object or below it, switching it off when it falls silent.
public class UIVolumeTween : UITweener
{
    public float from;
    public float to = 1f;
    AudioSource ownSource;
    bool searched;

    // Zero and no write without a live source; the tween stops then.
    public float volume
    {
        get { return LiveSource() ? ownSource.volume : 0f; }
        set
        {
            if (!LiveSource())
                return;
            ownSource.volume = value;
            ownSource.enabled = value > 0.01f;
        }
    }

    bool LiveSource()
    {
        if (!searched)
        {
            searched = true;
            ownSource = GetComponent<AudioSource>();
            if (ownSource == null)
                ownSource = GetComponentInSubtree<AudioSource>();
            if (ownSource == null)
            {
                Debug.LogError(UIToolkitText.VolumeTweenWithoutSource, this);
                enabled = false;
                return false;
            }
        }
        return Alive(ownSource);
    }

    protected override void ApplyFactor(float factor, bool finished)
    {
        volume = from * (1f - factor) + to * factor;
    }

    public static UIVolumeTween Launch(GameObject target, float duration, float volume)
    {
        UIVolumeTween tween = Launch<UIVolumeTween>(target, duration);
        tween.from = tween.volume;
        tween.to = volume;
        tween.FinishLaunch(duration);
        return tween;
    }
}
