namespace OrvunEngine
{
// What starting a server or connecting answers, and what "OnFailedToConnect" and
// "OnFailedToConnectToMasterServer" tell scripts: the manager's codes and the kit's refusals.
public enum NetworkConnectionError
{
    NoError = 0,
    CreateSocketOrThreadFailure = -2,
    IncorrectParameters = -3,
    EmptyConnectTarget = -4,
    InternalDirectConnectFailed = -5,
    ConnectionFailed = 15,
    AlreadyConnectedToServer = 16,
    TooManyConnectedPlayers = 18,
    RSAPublicKeyMismatch = 21,
    ConnectionBanned = 22,
    InvalidPassword = 23,
    NATTargetNotConnected = 69,
    NATTargetConnectionLost = 71,
    NATPunchthroughFailed = 73,
}
}
