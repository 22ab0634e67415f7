namespace OrvunEngine
{
public class AnimationCurve
{
}
}
