namespace OrvunGame.Effects
{
// The blend of a BlitUtil copy with what the target holds.
public enum BlitBlendMode
{
    Copy = 0,
    Add = 1,
    Multiply = 2,
    Screen = 3,
    AlphaBlend = 4,
    Darken = 5,
}
}
