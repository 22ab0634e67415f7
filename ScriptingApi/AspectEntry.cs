namespace OrvunEngine
{
// A rectangle whose height is its final width divided by the aspect.
internal class AspectEntry : LayoutEntry
{
    public float aspect;

    public AspectEntry(float aspect, LayoutOption[] options) : base(0, 0, 0, 0, GUIStyle.none)
    {
        this.aspect = aspect;
        ApplyOptions(options);
    }

    public override void CalculateHeight()
    {
        minHeight = maxHeight = rect.width / aspect;
    }
}
}
