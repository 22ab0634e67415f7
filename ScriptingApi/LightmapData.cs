namespace OrvunEngine
{
// One lightmap slot of the scene: the lightmap and its indirect companion.
public sealed class LightmapData
{
    internal Texture2D m_Lightmap;
    internal Texture2D m_IndirectLightmap;

    public LightmapData()
    {
    }

    public Texture2D lightmap
    {
        get { return m_Lightmap; }
        set { m_Lightmap = value; }
    }

    // The lightmap under the name of the far one of a dual pair.
    public Texture2D farLightmap
    {
        get { return m_Lightmap; }
        set { m_Lightmap = value; }
    }

    public Texture2D indirectLightmap
    {
        get { return m_IndirectLightmap; }
        set { m_IndirectLightmap = value; }
    }
}
}
