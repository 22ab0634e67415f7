namespace OrvunEngine
{
// Why "OnDisconnectedFromServer" came: the kit's notice or a lost connection.
public enum NetworkDisconnection
{
    Disconnected = 19,
    LostConnection = 20,
}
}
