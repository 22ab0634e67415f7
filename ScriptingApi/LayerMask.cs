namespace OrvunEngine
{
// A set of layers as bits; stored as one word.
public struct LayerMask
{
    int m_Mask;

    public int value { get { return m_Mask; } set { m_Mask = value; } }
}
}
