namespace OrvunEngine
{
// One transform of a character playing one human bone, with that bone's limit.
public struct HumanBone
{
    string m_BoneName;
    string m_HumanName;
    public HumanLimit limit;

    public string boneName
    {
        get { return m_BoneName; }
        set { m_BoneName = value; }
    }

    public string humanName
    {
        get { return m_HumanName; }
        set { m_HumanName = value; }
    }
}
}
