using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The stream a script's "OnSerializeNetworkView" writes its state into on the owner and reads it
// from on the others: each Serialize sends the variable or overwrites it with what arrived. The
// engine points it at its packer for the one call only; a kept stream raises on every member.
public sealed class BitStream
{
    // The engine's packer while "OnSerializeNetworkView" runs, zero otherwise.
    internal IntPtr m_Ptr;
    // The wire form of a character is one byte: the first wider one in a stream is reported.
    bool m_ReportedWideCharacter;

    const float kDefaultMaxDelta = 0.00001f;

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Serializeb(ref int value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Serializec(ref char value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Serializes(ref short value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Serializei(ref int value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Serializef(ref float value, float maxDelta);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Serializeq(BitStream self, ref Quaternion value, float maxDelta);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Serializev(BitStream self, ref Vector3 value, float maxDelta);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_Serializen(BitStream self, ref NetworkViewID value);

    public extern bool isReading
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern bool isWriting
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public void Serialize(ref bool value)
    {
        int number = value ? 1 : 0;
        Serializeb(ref number);
        value = number == 1;
    }

    public void Serialize(ref char value)
    {
        if (value <= '\u00FF' || !isWriting)
        {
            Serializec(ref value);
            return;
        }
        if (!m_ReportedWideCharacter)
        {
            Debug.LogError("BitStream.Serialize sends a character as one byte: '" + value + "' (U+" +
                           ((int)value).ToString("X4") + ") is above U+00FF and goes as '?'.");
            m_ReportedWideCharacter = true;
        }
        char sent = '?';
        Serializec(ref sent);
    }

    public void Serialize(ref short value)
    {
        Serializes(ref value);
    }

    public void Serialize(ref int value)
    {
        Serializei(ref value);
    }

    public void Serialize(ref float value)
    {
        Serializef(ref value, kDefaultMaxDelta);
    }

    public void Serialize(ref float value, float maxDelta)
    {
        Serializef(ref value, maxDelta);
    }

    public void Serialize(ref Quaternion value)
    {
        INTERNAL_CALL_Serializeq(this, ref value, kDefaultMaxDelta);
    }

    public void Serialize(ref Quaternion value, float maxDelta)
    {
        INTERNAL_CALL_Serializeq(this, ref value, maxDelta);
    }

    public void Serialize(ref Vector3 value)
    {
        INTERNAL_CALL_Serializev(this, ref value, kDefaultMaxDelta);
    }

    public void Serialize(ref Vector3 value, float maxDelta)
    {
        INTERNAL_CALL_Serializev(this, ref value, maxDelta);
    }

    public void Serialize(ref NetworkPlayer value)
    {
        Serializei(ref value.index);
    }

    public void Serialize(ref NetworkViewID value)
    {
        INTERNAL_CALL_Serializen(this, ref value);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Serialize(ref string value);
}
}
