using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// One input of a mesh combine, 72 bytes as the combine binding reads it.
public struct CombineInstance
{
#pragma warning disable 169, 649
    int m_MeshInstanceID;
    int m_SubMeshIndex;
    Matrix4x4 m_Transform;
#pragma warning restore 169, 649

    public Mesh mesh
    {
        get { return InternalGetMesh(m_MeshInstanceID); }
        set { m_MeshInstanceID = value != null ? value.GetInstanceIdentifier() : 0; }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Mesh InternalGetMesh(int instanceID);
}
}
