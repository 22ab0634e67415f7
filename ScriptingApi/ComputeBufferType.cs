using System;

namespace OrvunEngine
{
// Flags; a buffer of either counted kind carries a counter ComputeBuffer.CopyCount may copy.
[Flags]
public enum ComputeBufferType
{
    Default = 0,
    Append = 2,
    Counter = 4,
}
}
