namespace OrvunEngine
{
// The legacy animation component; its members come with the animation API.
public class Animation : Behaviour
{
}
}
