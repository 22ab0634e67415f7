namespace OrvunEngine
{
// A kind of tree of a terrain: the prefab its trees show.
public class TreePrototype
{
    GameObject m_Prefab;
    float m_BendFactor;

    public GameObject prefab { get { return m_Prefab; } set { m_Prefab = value; } }
    public float bendFactor { get { return m_BendFactor; } set { m_BendFactor = value; } }
}
}
