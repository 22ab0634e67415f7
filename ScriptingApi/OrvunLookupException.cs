using System;
using System.Runtime.Serialization;

namespace OrvunEngine
{
// Of OrvunException's shape, for scripts to raise and catch; the engine itself never raises it.
[Serializable]
public class OrvunLookupException : SystemException
{
    public OrvunLookupException() : base(OrvunException.kDefaultMessage)
    {
        HResult = OrvunException.kResultCode;
    }

    public OrvunLookupException(string message) : base(message)
    {
        HResult = OrvunException.kResultCode;
    }

    public OrvunLookupException(string message, Exception innerException) : base(message, innerException)
    {
        HResult = OrvunException.kResultCode;
    }

    protected OrvunLookupException(SerializationInfo info, StreamingContext context) : base(info, context)
    {
    }
}
}
