using System;

namespace OrvunEngine.Testing
{
public class AssertionException : Exception
{
    public AssertionException(string message) : base(message)
    {
    }
}
}
