namespace UnloadUnusedAssetsBench
{
public class Node
{
    public Node next;
    public object payload;
}

// The managed heap the scan walks: 100,000 objects reachable from one static field.
public static class Heap
{
    public static Node s_Head;

    public static int Build(int count)
    {
        Node head = null;
        for (int i = 0; i < count; i += 2)
            head = new Node { next = head, payload = new int[1] };
        s_Head = head;
        return count;
    }
}
}
