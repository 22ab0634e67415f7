using System;
using System.Reflection;

namespace OrvunEngine.Testing
{
// A failed check throws; the host logs the exception with the test's file and line. Checks that
// take a "what" name the case of a table in their message.
public static class Assert
{
    public static void AreEqual(object expected, object actual)
    {
        if (!Equals(expected, actual))
            throw new AssertionException(String.Format("Expected <{0}> but was <{1}>", Describe(expected),
                                                       Describe(actual)));
    }

    public static void AreEqual(object expected, object actual, string what)
    {
        if (!Equals(expected, actual))
            throw new AssertionException(String.Format("{0}: expected <{1}> but was <{2}>", what, Describe(expected),
                                                       Describe(actual)));
    }

    public static void AreNear(float expected, float actual, float tolerance, string what)
    {
        if (!(Math.Abs(expected - actual) <= tolerance))
            throw new AssertionException(String.Format("{0}: expected <{1}> within {2} but was <{3}>", what,
                                                       Describe(expected), tolerance, Describe(actual)));
    }

    public static void IsTrue(bool condition, string what)
    {
        if (!condition)
            throw new AssertionException("Expected true: " + what);
    }

    public static void Contains(string expected, string text)
    {
        if (text == null || !text.Contains(expected))
            throw new AssertionException(String.Format("Expected <{0}> in <{1}>", expected, text));
    }

    public static T Throws<T>(Action action) where T : Exception
    {
        try
        {
            action();
        }
        catch (T expected)
        {
            return expected;
        }
        catch (Exception other)
        {
            throw new AssertionException(String.Format("Expected {0} but {1} was thrown: {2}", typeof(T).Name,
                                                       other.GetType().Name, other.Message));
        }
        throw new AssertionException(String.Format("Expected {0} but nothing was thrown", typeof(T).Name));
    }

    // Floats and the types built of them in their round-trip form, so that a failure shows the
    // digits that differ.
    static string Describe(object value)
    {
        if (value == null)
            return "null";
        MethodInfo format = value.GetType().GetMethod("ToString", new Type[] { typeof(string) });
        if (format != null && (value is float || value is double || value.GetType().Namespace == "OrvunEngine"))
            return (string)format.Invoke(value, new object[] { "R" });
        return value.ToString();
    }
}
}
