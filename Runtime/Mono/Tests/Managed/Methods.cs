using System;
using OrvunEngine;

namespace ScriptingTests
{
public class Methods
{
    public static int tenArgumentCalls;
    public int constructed;
    public System.Collections.Generic.List<int> numbers;
    public int[] plain;

    public Methods()
    {
        constructed = 42;
    }

    public int GetConstructed()
    {
        return constructed;
    }

    public static string Describe(bool flag, int number, float fraction, string text, object thing, int[] values)
    {
        return String.Format("{0} {1} {2} {3} {4} {5}", flag, number, fraction.ToString("R"), text,
                             thing == null ? "null" : thing.GetType().Name, values == null ? -1 : values.Length);
    }

    public static int TenArguments(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j)
    {
        ++tenArgumentCalls;
        return a + b + c + d + e + f + g + h + i + j;
    }

    public static int GetTenArgumentCalls()
    {
        return tenArgumentCalls;
    }

    public static string Echo(string text)
    {
        return text;
    }

    public static bool IsPositive(int value)
    {
        return value > 0;
    }

    public static int TakesMethods(Methods value)
    {
        return value == null ? 0 : 1;
    }

    public static int Nothing()
    {
        return 0;
    }

    public static int Add(int a, int b)
    {
        return a + b;
    }
}

public class BaseScript : MonoBehaviour
{
    void Update()
    {
    }

    protected void OnlyInBase()
    {
    }

    void Overridden()
    {
    }
}

public class DerivedScript : BaseScript
{
    void WithParameter(int value)
    {
    }

    void Overridden()
    {
    }
}
}
