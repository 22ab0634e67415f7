namespace OrvunEngine
{
// The player controls of a full-screen movie. There are no platform controls here: Full and
// Minimal play as Hidden.
public enum FullScreenMovieControlMode
{
    Full = 0,
    Minimal = 1,
    CancelOnInput = 2,
    Hidden = 3,
}
}
