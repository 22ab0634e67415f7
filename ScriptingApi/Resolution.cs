namespace OrvunEngine
{
// Laid out as the screen manager's record: width, height, refresh rate.
public struct Resolution
{
#pragma warning disable 649
    int m_Width;
    int m_Height;
    int m_RefreshRate;
#pragma warning restore 649

    public int width { get { return m_Width; } set { m_Width = value; } }
    public int height { get { return m_Height; } set { m_Height = value; } }
    public int refreshRate { get { return m_RefreshRate; } set { m_RefreshRate = value; } }
}
}
