namespace OrvunGame.Effects
{
// The screen extent a PanelScreenFit follows.
public enum FitAxis
{
    Height = 0,
    Width = 1,
}
}
