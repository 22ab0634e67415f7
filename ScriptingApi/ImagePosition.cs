namespace OrvunEngine
{
// Where a content's image goes beside its text.
public enum ImagePosition
{
    ImageLeft = 0,
    ImageAbove = 1,
    ImageOnly = 2,
    TextOnly = 3,
}
}
