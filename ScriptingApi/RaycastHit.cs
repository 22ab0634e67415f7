using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace OrvunEngine
{
// What a 3D ray or sweep hit. The internal calls write it in place field by field; the collider
// is a managed reference (8 bytes here), so the record is 48 bytes.
[StructLayout(LayoutKind.Sequential)]
public struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    Collider m_Collider;

    public Vector3 point { get { return m_Point; } set { m_Point = value; } }
    public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }

    // The weights of the triangle's three corners; set keeps the given x and y as the last two.
    public Vector3 barycentricCoordinate
    {
        get { return new Vector3(1.0f - (m_UV.y + m_UV.x), m_UV.x, m_UV.y); }
        set { m_UV = new Vector2(value.x, value.y); }
    }

    public float distance { get { return m_Distance; } set { m_Distance = value; } }
    public int triangleIndex { get { return m_FaceID; } }
    public Vector2 textureCoord { get { return CalculateRaycastTexCoord(collider, m_UV, m_Point, m_FaceID, 0); } }
    public Vector2 textureCoord2 { get { return CalculateRaycastTexCoord(collider, m_UV, m_Point, m_FaceID, 1); } }
    public Vector2 textureCoord2Alias { get { return textureCoord2; } }

    public Vector2 lightmapCoord
    {
        get
        {
            Vector2 coord = textureCoord2;
            Renderer renderer = collider != null ? collider.renderer : null;
            if (renderer == null)
                return coord;
            Vector4 tiling = renderer.lightmapTilingOffset;
            return new Vector2(coord.x * tiling.x + tiling.z, coord.y * tiling.y + tiling.w);
        }
    }

    public Collider collider { get { return m_Collider; } }
    public Rigidbody rigidbody { get { return collider != null ? collider.attachedRigidbody : null; } }

    public Transform transform
    {
        get
        {
            Rigidbody body = rigidbody;
            if (body != null)
                return body.transform;
            return collider != null ? collider.transform : null;
        }
    }

    static Vector2 CalculateRaycastTexCoord(Collider collider, Vector2 uv, Vector3 point, int triangleIndex,
                                            int textureCoordSet)
    {
        Vector2 result;
        INTERNAL_CALL_CalculateRaycastTexCoord(collider, ref uv, ref point, triangleIndex, textureCoordSet, out result);
        return result;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_CalculateRaycastTexCoord(Collider collider, ref Vector2 uv, ref Vector3 point,
                                                              int triangleIndex, int textureCoordSet, out Vector2 result);
}
}
