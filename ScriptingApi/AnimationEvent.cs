namespace OrvunEngine
{
public class AnimationEvent
{
}
}
