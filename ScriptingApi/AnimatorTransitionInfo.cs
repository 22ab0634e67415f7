namespace OrvunEngine
{
// The transition a layer is running; zero hashes for one a script requested.
public struct AnimatorTransitionInfo
{
#pragma warning disable 649
    int m_Name;
    int m_UserName;
    float m_NormalizedTime;
#pragma warning restore 649

    public bool MatchesName(string name)
    {
        return Animator.StringToHash(name) == m_Name;
    }

    public bool MatchesUserName(string name)
    {
        return Animator.StringToHash(name) == m_UserName;
    }

    public int nameHash
    {
        get { return m_Name; }
    }

    public int userNameHash
    {
        get { return m_UserName; }
    }

    public float normalizedTime
    {
        get { return m_NormalizedTime; }
    }
}
}
