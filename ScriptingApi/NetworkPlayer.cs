namespace OrvunEngine
{
// A peer of a networked game, by its index in the network manager; its members come with the
// networking API.
public struct NetworkPlayer
{
    int index;

    // Peers are not made from an address here: the error says so and the player is the server's.
    public NetworkPlayer(string ip, int port)
    {
        Debug.LogError("A NetworkPlayer can't be made from an address and a port; it stands for the server (index 0).");
        index = 0;
    }

    // The index as text.
    public override string ToString()
    {
        return index.ToString();
    }
}
}
