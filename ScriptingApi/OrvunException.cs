using System;
using System.Runtime.Serialization;

namespace OrvunEngine
{
// Raised by native code, by class name, when an engine operation fails for a script.
[Serializable]
public class OrvunException : SystemException
{
    const int kResultCode = unchecked((int)0x80004003);

    public OrvunException() : base("An exception was raised by the Orvun engine.")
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
