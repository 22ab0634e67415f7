using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace OrvunEngine
{
// A snapshot of an off-mesh link an agent is on or will reach (40 bytes, returned by value); all
// zero when there is none.
[StructLayout(LayoutKind.Sequential)]
public struct OffMeshLinkData
{
    int m_Valid;
    int m_Activated;
    int m_InstanceID;
    int m_LinkType;
    Vector3 m_StartPos;
    Vector3 m_EndPos;

    public bool valid { get { return m_Valid != 0; } }
    public bool activated { get { return m_Activated != 0; } }
    // The type recorded with the link on the mesh.
    public int linkType { get { return m_LinkType; } }
    public Vector3 startPosition { get { return m_StartPos; } }
    public Vector3 endPosition { get { return m_EndPos; } }
    // The component that made the link; null for a link of the baked mesh or a destroyed component.
    public OffMeshLink offMeshLink { get { return GetOffMeshLinkInternal(m_InstanceID); } }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern OffMeshLink GetOffMeshLinkInternal(int instanceID);
}
}
