using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// One input of a mesh combine, 72 bytes as the combine binding reads it.
public struct CombineInstance
{
    int m_MeshInstanceID;
    int m_SubMeshIndex;
    Matrix4x4 m_Transform;

    public Mesh mesh
    {
        get { return InternalGetMesh(m_MeshInstanceID); }
        set { m_MeshInstanceID = value != null ? value.GetInstanceIdentifier() : 0; }
    }

    public int subMeshIndex
    {
        get { return m_SubMeshIndex; }
        set { m_SubMeshIndex = value; }
    }

    public Matrix4x4 transform
    {
        get { return m_Transform; }
        set { m_Transform = value; }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Mesh InternalGetMesh(int instanceID);
}
}
