using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The network identity of a game object: its view ID, the component whose state it sends, and
// the remote calls to the scripts beside it. The state is the native view's.
public class NetworkView : Behaviour
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_RPC(string name, RPCMode mode, object[] args);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_RPC_Target(string name, NetworkPlayer target, object[] args);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_GetViewID(out NetworkViewID viewID);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_CALL_Internal_SetViewID(ref NetworkViewID viewID);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern NetworkView INTERNAL_CALL_Find(ref NetworkViewID viewID);

    public void RPC(string name, RPCMode mode, params object[] args)
    {
        Internal_RPC(name, mode, args);
    }

    public void RPC(string name, NetworkPlayer target, params object[] args)
    {
        Internal_RPC_Target(name, target, args);
    }

    public extern Component observed
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern NetworkStateSynchronization stateSynchronization
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public NetworkViewID viewID
    {
        get
        {
            NetworkViewID id;
            Internal_GetViewID(out id);
            return id;
        }
        set { INTERNAL_CALL_Internal_SetViewID(ref value); }
    }

    public extern int group
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public bool isMine
    {
        get { return viewID.isMine; }
    }

    public NetworkPlayer owner
    {
        get { return viewID.owner; }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool SetScope(NetworkPlayer player, bool relevant);

    public static NetworkView Find(NetworkViewID viewID)
    {
        return INTERNAL_CALL_Find(ref viewID);
    }
}
}
