using System;
using System.Collections.Generic;
using OrvunEngine;

// Script classes whose fields show one rule of script field storage each.
namespace ScriptingTests
{
public enum ByteKind : byte { None, Some = 200 }
public enum IntKind { Small, Large = 300000 }
public enum LongKind : long { Near, Far }

public struct PlainPair
{
    public int a;
    public int b;
}

[Serializable]
public struct MarkedPair
{
    public int a;
}

[Serializable]
public class Item
{
    public int number = 11;
    public string label;
}

public class NotMarked
{
    public int number;
}

public class TwoBools : MonoBehaviour
{
    public bool first;
    public bool second;
}

public class BoolThenDouble : MonoBehaviour
{
    public bool flag;
    public double amount;
}

public class AccessRules : MonoBehaviour
{
    public int shown = 1;
    int hidden = 2;
    [SerializeField] int marked = 3;
    protected int guarded = 4;
    internal int inside = 5;
    public static int shared = 6;
    public readonly int fixedValue = 7;
    [NonSerialized] public int transientValue = 8;
    public PlainPair plain;
    public MarkedPair markedStruct;
    public Action callback;
    public object anything;
    public long wide;
    public char letter;
    public int last = 9;

    public int Hidden() { return hidden + guarded + inside + marked; }
}

public class UnmarkedBase : MonoBehaviour
{
    int baseHidden = 1;
    public int basePublic = 2;
    public int BaseHidden() { return baseHidden; }
}

[SerializePrivateVariables]
public class PrivateAll : UnmarkedBase
{
    int mine = 3;
    protected int alsoMine = 4;
    public int Mine() { return mine + alsoMine; }
}

public class Enums : MonoBehaviour
{
    public ByteKind small = ByteKind.Some;
    public IntKind large = IntKind.Large;
    public LongKind wide = LongKind.Far;
    public int after = 5;
}

public class ValueKinds : MonoBehaviour
{
    public Vector2 v2;
    public Vector3 v3;
    public Vector4 v4;
    public Quaternion rotation;
    public Rect area;
    public Matrix4x4 matrix;
    public Bounds box;
    public Color tint;
    public Color32 tint32;
    public LayerMask layers;
}

public class Texts : MonoBehaviour
{
    public string text;
    public Item item;
    public Item second = new Item();
}

public class References : MonoBehaviour
{
    public GameObject target;
    public Texture2D picture;
    public TextAsset note;
    public References peer;
    public OrvunEngine.Object any;
}

[Serializable] public class Chain8 { public int before = 8; public Item stop; public int after = 88; }
[Serializable] public class Chain7 { public Chain8 next; }
[Serializable] public class Chain6 { public Chain7 next; }
[Serializable] public class Chain5 { public Chain6 next; }
[Serializable] public class Chain4 { public Chain5 next; }
[Serializable] public class Chain3 { public Chain4 next; }
[Serializable] public class Chain2 { public Chain3 next; }
[Serializable] public class Chain1 { public Chain2 next; }
[Serializable] public class ChainSelf { public ChainSelf self; public int value = 1; }

public class Deep : MonoBehaviour
{
    public Chain1 next;
    public ChainSelf selfish;
    public NotMarked unmarked;
    public int after = 3;
}

// Depth 8 holds arrays of classes, which are not stored there; the fields after them are.
[Serializable] public class ArrayAtDepth8 { public Item[] items; public int after = 81; }
[Serializable] public class ArrayChain7 { public ArrayAtDepth8 next; }
[Serializable] public class ArrayChain6 { public ArrayChain7 next; }
[Serializable] public class ArrayChain5 { public ArrayChain6 next; }
[Serializable] public class ArrayChain4 { public ArrayChain5 next; }
[Serializable] public class ArrayChain3 { public ArrayChain4 next; }
[Serializable] public class ArrayChain2 { public ArrayChain3 next; }
[Serializable] public class ArrayChain1 { public ArrayChain2 next; }

public class DeepArrays : MonoBehaviour
{
    public ArrayChain1 next;
}

public class ArrayKinds : MonoBehaviour
{
    public int[] ints;
    public List<int> intList;
    public List<Vector3> points;
    public bool[] flags;
    public string[] names;
    public NotMarked[] unmarked;
    public double[] doubles;
    public int[][] jagged;
    public Dictionary<int, int> lookup;
    public int after = 12;
}

public class WideEnumArray : MonoBehaviour
{
    public LongKind[] wideKinds;
    public int after = 13;
}

public class ClassLists : MonoBehaviour
{
    public List<Item> items;
    public Item[] itemArray;
}

public class ReferenceArrays : MonoBehaviour
{
    public GameObject[] objects;
    public List<TextAsset> notes;
}

public class Wrappers : MonoBehaviour
{
    public GUIStyle style;
    public RectOffset offset;
    public AnimationCurve curve;
    public Gradient gradient;
    public RectOffset[] offsets;
    public List<GUIStyle> styles;
}

// Every kind of stored field at once, for the fuzzer that reads damaged stored bytes into it.
public class AllKinds : MonoBehaviour
{
    public bool flag;
    public byte small;
    public int number;
    public float ratio;
    public double precise;
    public string text;
    public ByteKind byteKind;
    public IntKind intKind;
    public Vector2 v2;
    public Vector3 v3;
    public Vector4 v4;
    public Quaternion rotation;
    public Rect area;
    public Matrix4x4 matrix;
    public Bounds box;
    public Color tint;
    public Color32 tint32;
    public LayerMask layers;
    public GUIStyle style;
    public RectOffset offset;
    public AnimationCurve curve;
    public Gradient gradient;
    public Item item;
    public Chain1 chain;
    public GameObject target;
    public AllKinds peer;
    public int[] ints;
    public List<int> intList;
    public List<Vector3> points;
    public bool[] flags;
    public string[] names;
    public List<Item> items;
    public Item[] itemArray;
    public GameObject[] objects;
    public List<TextAsset> notes;
    public RectOffset[] offsets;
    public List<GUIStyle> styles;
    public byte[] bytes;
    public List<Color32> colors;
    public Matrix4x4[] matrices;
}

public class StoredAsset : ScriptableObject
{
    public int number = 4;
    public string label = "asset";
}
}
