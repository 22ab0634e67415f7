using System;

namespace OrvunEngine.Testing
{
// A failed check throws; the host logs the exception with the test's file and line.
public static class Assert
{
    public static void AreEqual(object expected, object actual)
    {
        if (!Equals(expected, actual))
            throw new AssertionException(String.Format("Expected <{0}> but was <{1}>", expected, actual));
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
}
}
