namespace OrvunEngine
{
// Whether a path reaches its target, stops short of it, or holds nothing usable.
public enum NavMeshPathStatus
{
    PathComplete = 0,
    PathPartial = 1,
    PathInvalid = 2
}
}
