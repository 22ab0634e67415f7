using System;

namespace OrvunEngine
{
// The stream a script packs a network view's state into; its members come with the networking API.
public sealed class BitStream
{
    // The engine's packer while "OnSerializeNetworkView" runs, zero otherwise.
    internal IntPtr m_Ptr;
}
}
