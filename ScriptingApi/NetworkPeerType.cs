namespace OrvunEngine
{
// The role of this peer.
public enum NetworkPeerType
{
    Disconnected = 0,
    Server = 1,
    Client = 2,
}
}
