namespace OrvunEngine
{
// Animate always, or only while a renderer of the object is visible; 2 and 3 are stored as 1.
public enum AnimationCullingType
{
    AnimateAlways = 0,
    AnimateWhenVisible = 1,
}
}
