namespace OrvunEngine
{
// One state of a layer: its hashes, time and length.
public struct AnimatorStateInfo
{
#pragma warning disable 649
    int m_Name;
    int m_Path;
    float m_NormalizedTime;
    float m_Length;
    int m_Tag;
    int m_Loop;
#pragma warning restore 649

    // The short name or the full path.
    public bool MatchesName(string name)
    {
        int hash = Animator.StringToHash(name);
        return hash == m_Name || hash == m_Path;
    }

    public int nameHash
    {
        get { return m_Name; }
    }

    public int pathHash
    {
        get { return m_Path; }
    }

    // The integer part counts completed loops.
    public float normalizedTime
    {
        get { return m_NormalizedTime; }
    }

    public float length
    {
        get { return m_Length; }
    }

    public int tagHash
    {
        get { return m_Tag; }
    }

    public bool MatchesTag(string tag)
    {
        return Animator.StringToHash(tag) == m_Tag;
    }

    public bool loop
    {
        get { return m_Loop != 0; }
    }
}
}
