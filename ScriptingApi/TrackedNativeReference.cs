using System;

namespace OrvunEngine
{
// A managed face of a native object that is no engine object. The native side makes the instances
// and clears the pointer when its object dies; two instances of one native object are equal, and a
// cleared one equals null.
public class TrackedNativeReference
{
    internal IntPtr m_Ptr;

    protected TrackedNativeReference()
    {
    }

    public override bool Equals(object other)
    {
        return (other as TrackedNativeReference) == this;
    }

    // The pointer's low 32 bits: two live objects may share a hash, never an equality.
    public override int GetHashCode()
    {
        return unchecked((int)m_Ptr.ToInt64());
    }

    public static bool operator ==(TrackedNativeReference x, TrackedNativeReference y)
    {
        object left = x;
        object right = y;
        if (left == null && right == null)
            return true;
        if (left == null)
            return y.m_Ptr == IntPtr.Zero;
        if (right == null)
            return x.m_Ptr == IntPtr.Zero;
        return x.m_Ptr == y.m_Ptr;
    }

    public static bool operator !=(TrackedNativeReference x, TrackedNativeReference y)
    {
        return !(x == y);
    }

    public static implicit operator bool(TrackedNativeReference exists)
    {
        return exists != null;
    }
}
}
