namespace OrvunEngine
{
// With BasedOnRenderers the animator counts as visible only while a renderer below it is.
public enum AnimatorCullingMode
{
    AlwaysAnimate = 0,
    BasedOnRenderers = 1,
}
}
