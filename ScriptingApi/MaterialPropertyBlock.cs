using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Property values for one draw; the native block is this object's own.
public sealed class MaterialPropertyBlock
{
#pragma warning disable 414
    internal IntPtr m_Ptr;
#pragma warning restore 414

    public MaterialPropertyBlock()
    {
        InitBlock();
    }

    ~MaterialPropertyBlock()
    {
        DestroyBlock();
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void InitBlock();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void DestroyBlock();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void AddFloat(int nameID, float value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_AddVector(MaterialPropertyBlock self, int nameID, ref Vector4 value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_AddColor(MaterialPropertyBlock self, int nameID, ref Color value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_AddMatrix(MaterialPropertyBlock self, int nameID, ref Matrix4x4 value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void AddTexture(int nameID, Texture value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern float GetFloat(int nameID);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Vector4 GetVector(int nameID);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Matrix4x4 GetMatrix(int nameID);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Texture GetTexture(int nameID);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Clear();
}
}
