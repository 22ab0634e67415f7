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
    // A view ID of the three words, as the engine lays them out.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static NetworkViewID MakeViewID(int levelPrefix, int id, int kind);
    // The network module's binding table's names, in registration order.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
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
