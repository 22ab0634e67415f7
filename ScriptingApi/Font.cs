namespace OrvunEngine
{
public sealed class Font : Object
{
    public delegate void FontTextureRebuildCallback();

    FontTextureRebuildCallback m_FontTextureRebuildCallback;

    public FontTextureRebuildCallback textureRebuildCallback
    {
        get { return m_FontTextureRebuildCallback; }
        set { m_FontTextureRebuildCallback = value; }
    }

    // Called by the engine, which finds it by this name, after the font texture was rebuilt.
    void InvokeFontTextureRebuildCallback_Internal()
    {
        if (m_FontTextureRebuildCallback != null)
            m_FontTextureRebuildCallback();
    }
}
}
