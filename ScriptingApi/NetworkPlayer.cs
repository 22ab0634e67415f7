using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A peer of a networked game, by its index in the network manager: 0 the server, -1 none.
public struct NetworkPlayer
{
    internal int index;

    // Peers are not made from an address here: the error says so and the player is the server's.
    public NetworkPlayer(string ip, int port)
    {
        Debug.LogError("A NetworkPlayer can't be made from an address and a port; it stands for the server (index 0).");
        index = 0;
    }

    internal NetworkPlayer(int index)
    {
        this.index = index;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern string Internal_GetIPAddress(int index);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_GetPort(int index);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern string Internal_GetExternalIP();
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_GetExternalPort();
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern string Internal_GetLocalIP();
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_GetLocalPort();
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_GetPlayerIndex();
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern string Internal_GetGUID(int index);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern string Internal_GetLocalGUID();

    bool IsLocal
    {
        get { return index == Internal_GetPlayerIndex(); }
    }

    public string ipAddress
    {
        get { return IsLocal ? Internal_GetLocalIP() : Internal_GetIPAddress(index); }
    }

    public int port
    {
        get { return IsLocal ? Internal_GetLocalPort() : Internal_GetPort(index); }
    }

    public string guid
    {
        get { return IsLocal ? Internal_GetLocalGUID() : Internal_GetGUID(index); }
    }

    public string externalIP
    {
        get { return Internal_GetExternalIP(); }
    }

    public int externalPort
    {
        get { return Internal_GetExternalPort(); }
    }

    public static NetworkPlayer unassigned
    {
        get { return new NetworkPlayer(-1); }
    }

    public static bool operator ==(NetworkPlayer lhs, NetworkPlayer rhs)
    {
        return lhs.index == rhs.index;
    }

    public static bool operator !=(NetworkPlayer lhs, NetworkPlayer rhs)
    {
        return lhs.index != rhs.index;
    }

    public override bool Equals(object other)
    {
        return other is NetworkPlayer && ((NetworkPlayer)other).index == index;
    }

    public override int GetHashCode()
    {
        return index.GetHashCode();
    }

    // The index as text.
    public override string ToString()
    {
        return index.ToString();
    }
}
}
