namespace OrvunEngine
{
// A size or stretch override a script passes to a laid-out control; made by GUILayout's factories.
public sealed class LayoutOption
{
    internal enum Kind
    {
        FixedWidth = 0,
        FixedHeight = 1,
        MinWidth = 2,
        MaxWidth = 3,
        MinHeight = 4,
        MaxHeight = 5,
        StretchWidth = 6,
        StretchHeight = 7,
        // 8 to 12 are reserved and ignored.
        Spacing = 13,
    }

    internal Kind kind;
    // A float for the size kinds, an int for the others.
    internal object value;

    internal LayoutOption(Kind kind, object value)
    {
        this.kind = kind;
        this.value = value;
    }
}
}
