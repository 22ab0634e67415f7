using System;
using System.Runtime.Serialization;

namespace OrvunEngine
{
// Of OrvunException's shape, for scripts to raise and catch; the engine itself never raises it.
[Serializable]
public class OrvunStateException : SystemException
{
    public OrvunStateException() : base(OrvunException.kDefaultMessage)
    {
        HResult = OrvunException.kResultCode;
    }

    public OrvunStateException(string message) : base(message)
    {
        HResult = OrvunException.kResultCode;
    }

    public OrvunStateException(string message, Exception innerException) : base(message, innerException)
    {
        HResult = OrvunException.kResultCode;
    }

    protected OrvunStateException(SerializationInfo info, StreamingContext context) : base(info, context)
    {
    }
}
}
