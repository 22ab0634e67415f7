using OrvunEngine;

// Turns the object's local rotation between two sets of Euler angles in degrees.
public class UIRotationTween : UITweener
{
    public Vector3 from = Vector3.zero;
    public Vector3 to = Vector3.zero;
    Transform ownTransform;

    public Quaternion rotation
    {
        get { return CachedTransform(ref ownTransform).localRotation; }
        set { CachedTransform(ref ownTransform).localRotation = value; }
    }

    protected override void ApplyFactor(float factor, bool finished)
    {
        rotation = Quaternion.Slerp(Quaternion.FromEulerDegrees(from), Quaternion.FromEulerDegrees(to), factor);
    }

    public static UIRotationTween Launch(GameObject target, float duration, Quaternion rotation)
    {
        UIRotationTween tween = Launch<UIRotationTween>(target, duration);
        tween.from = tween.rotation.eulerDegrees;
        tween.to = rotation.eulerDegrees;
        tween.FinishLaunch(duration);
        return tween;
    }
}
