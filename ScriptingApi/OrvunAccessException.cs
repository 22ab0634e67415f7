using System;
using System.Runtime.Serialization;

namespace OrvunEngine
{
// Of OrvunException's shape, for scripts to raise and catch; the engine itself never raises it.
[Serializable]
public class OrvunAccessException : SystemException
{
    public OrvunAccessException() : base(OrvunException.kDefaultMessage)
    {
        HResult = OrvunException.kResultCode;
    }

    public OrvunAccessException(string message) : base(message)
    {
        HResult = OrvunException.kResultCode;
    }

    public OrvunAccessException(string message, Exception innerException) : base(message, innerException)
    {
        HResult = OrvunException.kResultCode;
    }

    protected OrvunAccessException(SerializationInfo info, StreamingContext context) : base(info, context)
    {
    }
}
}
