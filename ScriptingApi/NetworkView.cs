namespace OrvunEngine
{
// The network identity of a game object; its members come with the networking API.
public class NetworkView : Behaviour
{
}
}
