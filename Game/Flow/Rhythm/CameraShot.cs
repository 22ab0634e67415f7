namespace OrvunGame.Rhythm
{
// One timed camera shot: an animation clip of the rig.
public class CameraShot
{
    public string clipName;
    public int shotId;
    public float duration;

    public CameraShot(int shotId, string clipName, float duration)
    {
        this.shotId = shotId;
        this.clipName = clipName;
        this.duration = duration;
    }
}
}
