namespace OrvunEngine
{
// Who runs a remote call: the low two bits pick the peers, 4 keeps it for players joining later.
public enum RPCMode
{
    Server = 0,
    Others = 1,
    All = 2,
    OthersBuffered = 5,
    AllBuffered = 6,
}
}
