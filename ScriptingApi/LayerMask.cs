using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A set of layers as bits (bit n stands for layer n, 0 to 31); stored as one word.
public struct LayerMask
{
    int mask;

    public int value { get { return mask; } set { mask = value; } }

    public static implicit operator int(LayerMask layers)
    {
        return layers.mask;
    }

    public static implicit operator LayerMask(int bits)
    {
        LayerMask layers;
        layers.mask = bits;
        return layers;
    }

    // Empty for an unnamed layer; a layer outside 0..31 is logged and gives the empty text too.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static string LayerToName(int layer);

    // -1 when no layer has that name.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static int NameToLayer(string layerName);
}
}
