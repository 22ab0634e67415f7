namespace OrvunEngine
{
// Kept by the native object in four bits.
public enum HideFlags
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    // Skipped by the scene finders and left alone by level changes.
    DontSave = 4,
    NotEditable = 8,
    HideAndDontSave = 13,
}
}
