using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace OrvunEngine
{
// A data buffer for compute kernels; it owns its native buffer until disposed or finalised.
public sealed class ComputeBuffer
{
#pragma warning disable 414
    // Read and written by the engine's calls; it must stay the first field.
    internal IntPtr nativeBuffer;
#pragma warning restore 414

    public ComputeBuffer(int count, int stride) : this(count, stride, ComputeBufferType.Default) { }

    public ComputeBuffer(int count, int stride, ComputeBufferType type)
    {
        nativeBuffer = IntPtr.Zero;
        InitBuffer(this, count, stride, type);
    }

    // The engine releases a finalised buffer at the main thread's next frame.
    ~ComputeBuffer() { Dispose(false); }

    public void Dispose()
    {
        Dispose(true);
        GC.SuppressFinalize(this);
    }

    void Dispose(bool disposing)
    {
        DestroyBuffer(this);
        nativeBuffer = IntPtr.Zero;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void InitBuffer(ComputeBuffer buf, int count, int stride, ComputeBufferType type);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void DestroyBuffer(ComputeBuffer buf);

    public void Release() { Dispose(); }

    public extern int count
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public extern int stride
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
    }

    public void SetData(Array data) { InternalSetData(data, Marshal.SizeOf(data.GetType().GetElementType())); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void InternalSetData(Array data, int elementSize);

    public void GetData(Array data) { InternalGetData(data, Marshal.SizeOf(data.GetType().GetElementType())); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void InternalGetData(Array data, int elementSize);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void CopyCount(ComputeBuffer src, ComputeBuffer dst, int dstOffset);
}
}
