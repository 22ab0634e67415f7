namespace OrvunEngine
{
// A sound playing in the scene; its members come with the audio API.
public class AudioSource : Behaviour
{
}
}
