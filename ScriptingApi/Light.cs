namespace OrvunEngine
{
// A scene light; its members come with the rendering API. The three settings below no longer do
// anything: they read as constants and ignore what is set.
public class Light : Behaviour
{
    public float shadowSoftness
    {
        get { return 0.0f; }
        set { }
    }

    public float shadowSoftnessFade
    {
        get { return 0.0f; }
        set { }
    }

    public bool attenuate
    {
        get { return true; }
        set { }
    }
}
}
