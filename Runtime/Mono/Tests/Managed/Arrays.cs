using System;

namespace ScriptingTests
{
// Each returns its argument reversed in a new array, so native code can check both directions.
public class Arrays
{
    static T[] Reverse<T>(T[] values)
    {
        T[] result = (T[])values.Clone();
        Array.Reverse(result);
        return result;
    }

    public static bool[] ReverseBooleans(bool[] values) { return Reverse(values); }
    public static byte[] ReverseBytes(byte[] values) { return Reverse(values); }
    public static short[] ReverseShorts(short[] values) { return Reverse(values); }
    public static char[] ReverseChars(char[] values) { return Reverse(values); }
    public static int[] ReverseInts(int[] values) { return Reverse(values); }
    public static long[] ReverseLongs(long[] values) { return Reverse(values); }
    public static float[] ReverseFloats(float[] values) { return Reverse(values); }
    public static double[] ReverseDoubles(double[] values) { return Reverse(values); }
    public static string[] ReverseStrings(string[] values) { return Reverse(values); }
    public static object[] ReverseObjects(object[] values) { return Reverse(values); }

    public static int Sum2D(int[,] values)
    {
        int sum = 0;
        foreach (int value in values)
            sum += value;
        return values.Rank * 1000 + sum;
    }
}
}
