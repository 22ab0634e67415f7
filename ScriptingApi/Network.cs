using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The scripts' entry to multiplayer networking: every member asks the network manager, except the
// default arguments, the group masks and destroying by game object.
public sealed class Network
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern NetworkConnectionError InitializeServer(int connections, int listenPort, bool useNat);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern NetworkConnectionError Internal_InitializeServerDeprecated(int connections, int listenPort);

    public static NetworkConnectionError InitializeServer(int connections, int listenPort)
    {
        return Internal_InitializeServerDeprecated(connections, listenPort);
    }

    public static extern string incomingPassword
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern NetworkLogLevel logLevel
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void InitializeSecurity();

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern NetworkConnectionError Internal_ConnectToSingleIP(string IP, int remotePort, int localPort, string password);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern NetworkConnectionError Internal_ConnectToGuid(string guid, string password);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern NetworkConnectionError Internal_ConnectToIPs(string[] IPs, int remotePort, int localPort, string password);

    public static NetworkConnectionError Connect(string IP, int remotePort)
    {
        return Internal_ConnectToSingleIP(IP, remotePort, 0, "");
    }

    public static NetworkConnectionError Connect(string IP, int remotePort, string password)
    {
        return Internal_ConnectToSingleIP(IP, remotePort, 0, password);
    }

    public static NetworkConnectionError Connect(string[] IPs, int remotePort)
    {
        return Internal_ConnectToIPs(IPs, remotePort, 0, "");
    }

    public static NetworkConnectionError Connect(string[] IPs, int remotePort, string password)
    {
        return Internal_ConnectToIPs(IPs, remotePort, 0, password);
    }

    public static NetworkConnectionError Connect(HostData hostData)
    {
        return Connect(hostData, "");
    }

    // A host behind NAT is reached through the facilitator by its GUID; any other by its addresses.
    public static NetworkConnectionError Connect(HostData hostData, string password)
    {
        if (hostData == null)
            throw new NullReferenceException();
        if (hostData.guid != null && hostData.guid.Length > 0 && hostData.useNat)
            return Connect(hostData.guid, password);
        return Connect(hostData.ip, hostData.port, password);
    }

    public static NetworkConnectionError Connect(string GUID)
    {
        return Internal_ConnectToGuid(GUID, "");
    }

    public static NetworkConnectionError Connect(string GUID, string password)
    {
        return Internal_ConnectToGuid(GUID, password);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Disconnect(int timeout);

    public static void Disconnect()
    {
        Disconnect(200);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void CloseConnection(NetworkPlayer target, bool sendDisconnectionNotification);

    public static extern NetworkPlayer[] connections
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int Internal_GetPlayer();

    public static NetworkPlayer player
    {
        get { return new NetworkPlayer(Internal_GetPlayer()); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_AllocateViewID(out NetworkViewID viewID);

    public static NetworkViewID AllocateViewID()
    {
        NetworkViewID id;
        Internal_AllocateViewID(out id);
        return id;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Object INTERNAL_CALL_Instantiate(Object prefab, ref Vector3 position, ref Quaternion rotation, int group);

    public static Object Instantiate(Object prefab, Vector3 position, Quaternion rotation, int group)
    {
        return INTERNAL_CALL_Instantiate(prefab, ref position, ref rotation, group);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Destroy(ref NetworkViewID viewID);

    public static void Destroy(NetworkViewID viewID)
    {
        INTERNAL_CALL_Destroy(ref viewID);
    }

    // A game object without a network view is not the network's to destroy.
    public static void Destroy(GameObject gameObject)
    {
        if (gameObject == null)
            return;
        NetworkView view = gameObject.GetComponent<NetworkView>();
        if (view != null)
            Destroy(view.viewID);
        else
            Debug.LogError("Couldn't destroy game object because no network view is attached to it.", gameObject);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void DestroyPlayerObjects(NetworkPlayer playerID);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_RemoveRPCs(NetworkPlayer playerID, ref NetworkViewID viewID, uint channelMask);

    const uint kAllGroups = 0xFFFFFFFFu;

    static void Internal_RemoveRPCs(NetworkPlayer playerID, NetworkViewID viewID, uint channelMask)
    {
        INTERNAL_CALL_Internal_RemoveRPCs(playerID, ref viewID, channelMask);
    }

    // A group outside 0 to 31 names no bit of the mask: it is refused rather than wrapped onto another.
    static bool IsGroup(int group)
    {
        if (group >= 0 && group < 32)
            return true;
        Debug.LogError("Network.RemoveRPCs: group " + group + " is outside 0 to 31; no calls are removed.");
        return false;
    }

    public static void RemoveRPCs(NetworkPlayer playerID)
    {
        Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, kAllGroups);
    }

    public static void RemoveRPCs(NetworkPlayer playerID, int group)
    {
        if (IsGroup(group))
            Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, 1u << group);
    }

    public static void RemoveRPCs(NetworkViewID viewID)
    {
        Internal_RemoveRPCs(NetworkPlayer.unassigned, viewID, kAllGroups);
    }

    public static void RemoveRPCsInGroup(int group)
    {
        if (IsGroup(group))
            Internal_RemoveRPCs(NetworkPlayer.unassigned, NetworkViewID.unassigned, 1u << group);
    }

    public static extern bool isClient
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static extern bool isServer
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static extern NetworkPeerType peerType
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetLevelPrefix(int prefix);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int GetLastPing(NetworkPlayer player);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int GetAveragePing(NetworkPlayer player);

    public static extern float sendRate
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern bool isMessageQueueRunning
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetReceivingEnabled(NetworkPlayer player, int group, bool enabled);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetSendingGlobal(int group, bool enabled);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_SetSendingSpecific(NetworkPlayer player, int group, bool enabled);

    public static void SetSendingEnabled(int group, bool enabled)
    {
        Internal_SetSendingGlobal(group, enabled);
    }

    public static void SetSendingEnabled(NetworkPlayer player, int group, bool enabled)
    {
        Internal_SetSendingSpecific(player, group, enabled);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_GetTime(out double time);

    public static double time
    {
        get
        {
            double seconds;
            Internal_GetTime(out seconds);
            return seconds;
        }
    }

    public static extern int minimumAllocatableViewIDs
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern bool useNat
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern string natFacilitatorIP
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern int natFacilitatorPort
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern ConnectionTesterStatus TestConnection(bool forceTest);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern ConnectionTesterStatus TestConnectionNAT(bool forceTest);

    public static ConnectionTesterStatus TestConnection()
    {
        return TestConnection(false);
    }

    public static ConnectionTesterStatus TestConnectionNAT()
    {
        return TestConnectionNAT(false);
    }

    public static extern string connectionTesterIP
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern int connectionTesterPort
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern bool HavePublicAddress();

    public static extern int maxConnections
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern string proxyIP
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern int proxyPort
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern bool useProxy
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public static extern string proxyPassword
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
