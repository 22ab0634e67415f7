namespace OrvunEngine
{
public class MonoBehaviour : Behaviour
{
}
}
