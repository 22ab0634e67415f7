namespace OrvunEngine
{
// What "OnMasterServerEvent" tells scripts.
public enum MasterServerEvent
{
    RegistrationFailedGameType = 0,
    RegistrationFailedGameName = 1,
    RegistrationFailedNoServer = 2,
    RegistrationSucceeded = 3,
    HostListReceived = 4,
}
}
