namespace OrvunEngine
{
// How the device reaches the internet.
public enum ReachabilityState
{
    None = 0,
    CarrierData = 1,
    LocalNetwork = 2,
}
}
