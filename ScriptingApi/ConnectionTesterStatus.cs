namespace OrvunEngine
{
// How reachable this host is, as the connection test finds it.
public enum ConnectionTesterStatus
{
    Error = -2,
    Undetermined = -1,
    PublicIPIsConnectable = 2,
    PublicIPPortBlocked = 3,
    PublicIPNoServerStarted = 4,
    LimitedNATPunchthroughPortRestricted = 5,
    LimitedNATPunchthroughSymmetric = 6,
    NATpunchthroughFullCone = 7,
    NATpunchthroughAddressRestrictedCone = 8,
}
}
