namespace OrvunEngine
{
// The older play modes, passed on unchanged as a PlayMode; 1 queues behind the playing states.
public enum LegacyPlayMode
{
    StopSameLayer = 0,
    PlayQueued = 1,
    StopAll = 4,
}
}
