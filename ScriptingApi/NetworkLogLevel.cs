namespace OrvunEngine
{
// How much the network manager logs: errors, then info lines, then everything.
public enum NetworkLogLevel
{
    Off = 0,
    Informational = 1,
    Full = 2,
}
}
