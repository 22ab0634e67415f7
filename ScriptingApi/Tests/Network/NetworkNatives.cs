using System.Runtime.CompilerServices;
using OrvunEngine;

namespace OrvunEngineTests
{
// The network runner's own functions.
public static class NetworkNatives
{
    // The manager's server on a free port: 0, or the connection error.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int StartServer();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void StopServer();
    // A master server in the runner's process, which the master server client is pointed at: its
    // port, 0 when it could not start.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int StartMasterService();
    // The network step of the player's frames, and the other peer's, for the milliseconds given.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Pump(int milliseconds);
    // A second manager standing for another process: a client of this manager's server (0, or the
    // connection error), or a server of its own (its port, 0 when it could not start).
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ConnectOtherPeer();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int StartOtherServer();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void DisconnectOtherPeer();
    // The calls the server keeps for players joining later.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int BufferedCount();
    // A view ID of the three words, as the engine lays them out.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static NetworkViewID MakeViewID(int levelPrefix, int id, int kind);
    // One send pass of the view against its last, as its server would send it: the bits of the
    // values, or -1 when nothing was worth sending.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int WriteState(NetworkView view);
    // The last pass's message, arriving at another view as a peer's state.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void ReadState(NetworkView view);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void ForgetStates();
    // The network module's binding table's names, in registration order.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
}

// Packs the values its test chooses; the last stream it was given is kept.
public class StatePacker : MonoBehaviour
{
    public static BitStream kept;
    public string mode = "all";
    public bool flag;
    public int number;
    public short small;
    public char letter;
    public float amount;
    public Vector3 place;
    public Quaternion turn;
    public NetworkPlayer player;
    public NetworkViewID id;
    public string text;
    public bool wasReading;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        kept = stream;
        wasReading = stream.isReading;
        if (mode == "all")
        {
            stream.Serialize(ref flag);
            stream.Serialize(ref number);
            stream.Serialize(ref small);
            stream.Serialize(ref letter);
            stream.Serialize(ref amount);
            stream.Serialize(ref place);
            stream.Serialize(ref turn);
            stream.Serialize(ref player);
            stream.Serialize(ref id);
            stream.Serialize(ref text);
        }
        else if (mode == "float")
            stream.Serialize(ref amount);
        else if (mode == "vector")
            stream.Serialize(ref place);
        else if (mode == "letters")
        {
            stream.Serialize(ref letter);
            stream.Serialize(ref letter);
        }
    }
}

// Counts the calls that reach it, with their arguments.
public class CallCounter : MonoBehaviour
{
    public int calls;
    public string heard = "";

    [RPC]
    void Nothing()
    {
        ++calls;
    }

    [RPC]
    void Hear(int number, string text, NetworkMessageInfo info)
    {
        ++calls;
        heard += number + ":" + text + ":" + info.sender + ";";
    }
}
}
