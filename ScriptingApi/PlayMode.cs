namespace OrvunEngine
{
// Playing a state stops the others of its layer, or of every layer.
public enum PlayMode
{
    StopLayer = 0,
    StopAllLayers = 4,
}
}
