namespace OrvunEngine
{
// A lens flare asset; lights and lens flares draw it.
public sealed class Flare : Object
{
    public Flare() { }
}
}
