namespace OrvunEngine
{
// Which angular drives of a configurable joint act: twist and swing, or the slerp drive alone.
public enum RotationDriveMode
{
    XAndYZ = 0,
    Slerp = 1,
}
}
