namespace OrvunGame.Effects
{
// The axes a ScreenStretch stretches to the screen.
public enum StretchMode
{
    Both = 0,
    WidthOnly = 1,
    HeightOnly = 2,
}
}
