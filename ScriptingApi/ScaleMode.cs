namespace OrvunEngine
{
// How GUI.DrawTexture fits an image into a rectangle of another aspect.
public enum ScaleMode
{
    StretchToFill = 0,
    ScaleAndCrop = 1,
    ScaleToFit = 2,
}
}
