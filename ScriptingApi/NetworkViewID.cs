using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The identity of a network view on every peer: laid out as the engine's own view ID (level
// prefix, ID, kind), all zero when unassigned.
public struct NetworkViewID
{
    // Written by the engine only.
#pragma warning disable 649
    int m_LevelPrefix;
    int m_ID;
    int m_Type;
#pragma warning restore 649

    public static extern NetworkViewID unassigned
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool INTERNAL_CALL_Internal_IsMine(ref NetworkViewID value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Internal_GetOwner(ref NetworkViewID value, out NetworkPlayer player);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern string INTERNAL_CALL_Internal_GetString(ref NetworkViewID value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool INTERNAL_CALL_Internal_Compare(ref NetworkViewID lhs, ref NetworkViewID rhs);

    public bool isMine
    {
        get { return INTERNAL_CALL_Internal_IsMine(ref this); }
    }

    public NetworkPlayer owner
    {
        get
        {
            NetworkPlayer player;
            INTERNAL_CALL_Internal_GetOwner(ref this, out player);
            return player;
        }
    }

    public static bool operator ==(NetworkViewID lhs, NetworkViewID rhs)
    {
        return INTERNAL_CALL_Internal_Compare(ref lhs, ref rhs);
    }

    public static bool operator !=(NetworkViewID lhs, NetworkViewID rhs)
    {
        return !INTERNAL_CALL_Internal_Compare(ref lhs, ref rhs);
    }

    public override bool Equals(object other)
    {
        if (!(other is NetworkViewID))
            return false;
        NetworkViewID id = (NetworkViewID)other;
        return INTERNAL_CALL_Internal_Compare(ref this, ref id);
    }

    public override int GetHashCode()
    {
        return m_LevelPrefix ^ m_ID ^ m_Type;
    }

    public override string ToString()
    {
        return INTERNAL_CALL_Internal_GetString(ref this);
    }
}
}
