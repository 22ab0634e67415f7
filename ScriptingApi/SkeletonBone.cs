namespace OrvunEngine
{
// One transform of a character in its reference pose.
public struct SkeletonBone
{
    public string name;
    public Vector3 position;
    public Quaternion rotation;
    public Vector3 scale;
    public int transformModified;
}
}
