namespace OrvunEngine
{
// One clip of a base controller and the clip that replaces it (null for none).
public class ClipOverridePair
{
    public AnimationClip originalClip;
    public AnimationClip overrideClip;
}
}
