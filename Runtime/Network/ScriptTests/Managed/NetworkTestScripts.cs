using System.Collections;
using OrvunEngine;

namespace NetworkTests
{
// Every script adds what it heard to one log; the last message info is kept for the native side.
public static class Heard
{
    public static string log = "";
    public static NetworkMessageInfo info;

    public static void Add(string entry)
    {
        log += entry + ";";
    }

    public static string Join(int[] values)
    {
        string text = "";
        foreach (int value in values)
            text += (text.Length > 0 ? " " : "") + value;
        return text;
    }
}

public class Receiver : MonoBehaviour
{
    [RPC]
    void Hear(int number, string text, Vector3 position, int[] values, NetworkMessageInfo info)
    {
        Heard.info = info;
        Heard.Add("A:" + number + "," + text.Length + "," + position.x + "/" + position.y + "/" + position.z + "," +
                  Heard.Join(values));
    }

    [RPC]
    void Text(string text)
    {
        Heard.Add("T:" + text.Length + ":" + (text.Length > 0 ? (int)text[text.Length - 1] : 0));
    }

    [RPC]
    void Number(int number)
    {
        Heard.Add("N:" + number);
    }

    [RPC]
    void Counted(int number, NetworkMessageInfo info)
    {
        Heard.info = info;
        Heard.Add("K:" + number);
    }

    [RPC]
    void Colour(Color colour)
    {
        Heard.Add("C");
    }

    [RPC]
    IEnumerator Later()
    {
        Heard.Add("L1");
        yield return null;
        Heard.Add("L2");
    }
}

public class SecondReceiver : MonoBehaviour
{
    [RPC]
    void Hear(int number, string text, Vector3 position, int[] values, NetworkMessageInfo info)
    {
        Heard.Add("B:" + number);
    }
}

public class Thrower : MonoBehaviour
{
    [RPC]
    void Hear(int number, string text, Vector3 position, int[] values, NetworkMessageInfo info)
    {
        Heard.Add("throw");
        throw new System.InvalidOperationException("no hearing");
    }
}

public class Unmarked : MonoBehaviour
{
    void Hear(int number, string text, Vector3 position, int[] values, NetworkMessageInfo info)
    {
        Heard.Add("unmarked");
    }
}

// Every parameter type a call may carry, for the arriving-call fuzz target.
public class EveryType : MonoBehaviour
{
    [RPC]
    void Every(bool b, int i, float f, string s, NetworkPlayer p, NetworkViewID id, Vector3 v, Quaternion q,
               bool[] bs, byte[] bytes, int[] ints, float[] floats, NetworkPlayer[] players, NetworkViewID[] ids,
               Vector3[] vectors, Quaternion[] rotations, NetworkMessageInfo info)
    {
        Heard.Add("E:" + i + "," + s.Length + "," + bytes.Length + "," + rotations.Length);
    }
}

public class StateWriter : MonoBehaviour
{
    public static int calls;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        calls++;
        Heard.info = info;
    }
}
}

namespace NetworkTests
{
public class Spawned : MonoBehaviour
{
    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        Heard.info = info;
        Heard.Add("spawned:" + gameObject.name);
    }
}
}
