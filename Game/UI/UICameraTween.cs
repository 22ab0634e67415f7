using OrvunEngine;

// What the two camera kinds share: a number of the camera on the object, taken on first use. Once
// that camera is destroyed the tween reads 0, writes nothing and stops, rather than writing through
// the dead reference.
public abstract class UICameraTween : UITweener
{
    public float from;
    public float to;
    Camera ownCamera;

    protected abstract float Read(Camera camera);
    protected abstract void Write(Camera camera, float value);

    bool LiveCamera()
    {
        if (ReferenceEquals(ownCamera, null))
            ownCamera = GetComponent<Camera>();
        return Alive(ownCamera);
    }

    protected float cameraValue
    {
        get { return LiveCamera() ? Read(ownCamera) : 0f; }
        set
        {
            if (LiveCamera())
                Write(ownCamera, value);
        }
    }

    protected override void ApplyFactor(float factor, bool finished)
    {
        cameraValue = from * (1f - factor) + to * factor;
    }

    protected static T LaunchTo<T>(GameObject target, float duration, float value) where T : UICameraTween
    {
        T tween = Launch<T>(target, duration);
        tween.from = tween.cameraValue;
        tween.to = value;
        tween.FinishLaunch(duration);
        return tween;
    }
}
