using System;
using System.Runtime.Serialization;

namespace OrvunEngine
{
// Raised by native code, by class name, when an engine operation fails for a script.
[Serializable]
public class OrvunException : SystemException
{
    // Shared with the engine's other exceptions, which have this class's shape.
    internal const int kResultCode = unchecked((int)0x80004003);
    internal const string kDefaultMessage = "An exception was raised by the Orvun engine.";

    public OrvunException() : base(kDefaultMessage)
    {
        HResult = kResultCode;
    }

    public OrvunException(string message) : base(message)
    {
        HResult = kResultCode;
    }

    public OrvunException(string message, Exception innerException) : base(message, innerException)
    {
        HResult = kResultCode;
    }

    protected OrvunException(SerializationInfo info, StreamingContext context) : base(info, context)
    {
    }
}
}
