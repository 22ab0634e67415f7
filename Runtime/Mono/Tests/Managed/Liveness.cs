using System;
using System.IO;
using System.Text;

namespace ScriptingTests
{
// Graphs for the scan of live objects; every node carries a number the native tests read.
public class LiveNode
{
    public int id;
    public object next;
    public LiveNode(int id) { this.id = id; }
}

// The class the scans are filtered by.
public class LiveTarget : LiveNode
{
    public LiveTarget(int id) : base(id) {}
}

public struct LivePair
{
    public int weight;
    public LiveNode node;
}

public class LiveLeaf
{
    public int value;
    public string name = "leaf";
}

// Holds a node through a core-library static once it is set as the console's writer.
public class LiveHoldingWriter : TextWriter
{
    public LiveTarget held = new LiveTarget(77);
    public override Encoding Encoding { get { return Encoding.UTF8; } }
}

// Its constructor must not run because a scan looked at its statics.
public class LiveUntouched
{
    public static LiveTarget s_Target;
    static LiveUntouched()
    {
        s_Target = new LiveTarget(99);
        OrvunEngine.Debug.Log("LiveUntouched constructed");
    }
}

public static class LiveGraphs
{
    public static LiveTarget s_Static;
    public static LivePair s_Pair;

    public static object Leaf() { return new LiveLeaf(); }

    public static LiveNode SharedA;
    public static LiveNode SharedB;
    public static void MakeShared()
    {
        LiveTarget shared = new LiveTarget(1);
        SharedA = new LiveNode(2) { next = shared };
        SharedB = new LiveNode(3) { next = shared };
    }

    // Element i is node i, whose next is node 1000 + i.
    public static object[] Array200()
    {
        object[] array = new object[200];
        for (int i = 0; i < array.Length; ++i)
            array[i] = new LiveNode(i) { next = new LiveNode(1000 + i) };
        return array;
    }

    // Each array's first element is the next array; the innermost holds a target.
    public static object[] NestedArrays(int depth)
    {
        object[] innermost = new object[64];
        innermost[63] = new LiveTarget(depth);
        object[] current = innermost;
        for (int i = 1; i < depth; ++i)
        {
            object[] outer = new object[64];
            outer[0] = current;
            current = outer;
        }
        return current;
    }

    // A node, a value-type array holding one, a string and an int array: five objects in all.
    public static LiveNode Mixed()
    {
        LivePair[] pairs = new LivePair[2];
        pairs[1].node = new LiveTarget(11);
        return new LiveNode(10) { next = new object[] { pairs, "text", new int[3] } };
    }

    // count targets on a list of nodes, plus the static pair's node.
    public static void MakeStatics(int count)
    {
        s_Pair.node = new LiveTarget(-1);
        LiveNode head = null;
        for (int i = 0; i < count; ++i)
            head = new LiveTarget(i) { next = head };
        s_Static = new LiveTarget(-2) { next = head };
    }

    public static void ClearStatics()
    {
        s_Static = null;
        s_Pair.node = null;
        SharedA = null;
        SharedB = null;
    }

    static TextWriter s_SavedOut;
    public static void HoldThroughConsole() { s_SavedOut = Console.Out; Console.SetOut(new LiveHoldingWriter()); }
    public static void RestoreConsole() { Console.SetOut(s_SavedOut); s_SavedOut = null; }
}
}

namespace ScriptingTests
{
// Holds an engine object's wrapper for the unused-asset collection's tests.
public class LiveKeeper : OrvunEngine.MonoBehaviour
{
    public static object s_Held;

    public static void HoldInStatic(object held) { s_Held = held; }
    public static void Release() { s_Held = null; }

    // The argument lives on only in the running coroutine's enumerator.
    System.Collections.IEnumerator HoldInLocal(object held)
    {
        object local = held;
        while (local != null)
            yield return null;
    }
}
}
