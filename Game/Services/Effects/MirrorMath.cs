using OrvunEngine;

namespace OrvunGame.Effects
{
// The matrix steps of the game's planar reflections: the mirror matrix about a plane, the plane in
// a camera's space, the projection whose near plane is that clip plane, and the copy of a camera's
// set-up onto its reflection camera. Planes are (normal, d) with dot(normal, p) + d = 0 on them.
public static class MirrorMath
{
    public static float SignOf(float a)
    {
        if (a > 0f)
            return 1f;
        if (a < 0f)
            return -1f;
        return 0f;
    }

    // The plane through pos with the normal, pushed along it by offset.
    public static Vector4 MirrorPlane(Vector3 normal, Vector3 pos, float offset)
    {
        return new Vector4(normal.x, normal.y, normal.z, -Vector3.Dot(normal, pos) - offset);
    }

    public static void BuildMirrorMatrix(ref Matrix4x4 m, Vector4 plane)
    {
        m.m00 = 1f - 2f * plane[0] * plane[0];
        m.m01 = -2f * plane[0] * plane[1];
        m.m02 = -2f * plane[0] * plane[2];
        m.m03 = -2f * plane[3] * plane[0];

        m.m10 = -2f * plane[1] * plane[0];
        m.m11 = 1f - 2f * plane[1] * plane[1];
        m.m12 = -2f * plane[1] * plane[2];
        m.m13 = -2f * plane[3] * plane[1];

        m.m20 = -2f * plane[2] * plane[0];
        m.m21 = -2f * plane[2] * plane[1];
        m.m22 = 1f - 2f * plane[2] * plane[2];
        m.m23 = -2f * plane[3] * plane[2];

        m.m30 = 0f;
        m.m31 = 0f;
        m.m32 = 0f;
        m.m33 = 1f;
    }

    // The plane through pos + normal * offset as the camera sees it, facing sideSign.
    public static Vector4 PlaneInCameraSpace(Camera cam, Vector3 pos, Vector3 normal, float sideSign, float offset)
    {
        Vector3 offsetPos = pos + normal * offset;
        Matrix4x4 m = cam.worldToCameraMatrix;
        Vector3 cpos = m.TransformPoint(offsetPos);
        Vector3 cnormal = Vector3.Normalize(m.TransformDirection(normal)) * sideSign;
        return new Vector4(cnormal.x, cnormal.y, cnormal.z, -Vector3.Dot(cpos, cnormal));
    }

    // Makes the clip plane the projection's near plane. A degenerate plane (a zero normal, or one
    // through the eye) has no such projection: the matrix is left as it was and the answer is false,
    // so that the caller skips the reflection instead of drawing with a NaN matrix.
    public static bool MakeObliqueProjection(ref Matrix4x4 projection, Vector4 clipPlane)
    {
        Vector4 q = projection.inverse * new Vector4(SignOf(clipPlane.x), SignOf(clipPlane.y), 1f, 1f);
        float along = Vector4.Dot(clipPlane, q);
        if (along == 0f || float.IsNaN(along) || float.IsInfinity(along))
            return false;
        Vector4 c = clipPlane * (2f / along);
        if (!IsFinite(c))
            return false;
        projection[2] = c.x - projection[3];
        projection[6] = c.y - projection[7];
        projection[10] = c.z - projection[11];
        projection[14] = c.w - projection[15];
        return true;
    }

    // The projection drawing only the area (0..1 of the image) into a viewport of that area, each
    // point landing on the texel it would have in the whole image.
    public static Matrix4x4 CroppedProjection(Matrix4x4 projection, Rect area)
    {
        float shiftX = area.minX + area.maxX - 1f, shiftY = area.minY + area.maxY - 1f;
        for (int column = 0; column < 4; ++column)
        {
            float w = projection[3 + 4 * column];
            projection[4 * column] = (projection[4 * column] - shiftX * w) / area.width;
            projection[1 + 4 * column] = (projection[1 + 4 * column] - shiftY * w) / area.height;
        }
        return projection;
    }

    // The view of the camera onto its reflection camera; copyRenderingPath for the kinds of mirror
    // that pass a camera's rendering path on.
    public static void CopyCameraSetup(Camera src, Camera dest, bool copyRenderingPath)
    {
        if (dest == null)
            return;
        dest.clearFlags = src.clearFlags;
        dest.backgroundColor = src.backgroundColor;
        if (src.clearFlags == CameraClearFlags.Skybox)
        {
            Skybox sky = src.GetComponent<Skybox>();
            Skybox mysky = dest.GetComponent<Skybox>();
            if (sky == null || sky.material == null)
            {
                mysky.enabled = false;
            }
            else
            {
                mysky.enabled = true;
                mysky.material = sky.material;
            }
        }
        dest.farClipPlane = src.farClipPlane;
        dest.nearClipPlane = src.nearClipPlane;
        dest.orthographic = src.orthographic;
        dest.fieldOfView = src.fieldOfView;
        dest.aspect = src.aspect;
        dest.orthographicSize = src.orthographicSize;
        if (copyRenderingPath)
            dest.renderingPath = src.renderingPath;
    }

    // The matrix that takes the surface's vertices to its texture coordinates in the reflection: the
    // rendering camera's projection moved from -1..1 to 0..1.
    public static Matrix4x4 TextureProjection(Camera cam, Transform surface)
    {
        Matrix4x4 scaleOffset = Matrix4x4.TRS(new Vector3(0.5f, 0.5f, 0.5f), Quaternion.identity,
                                              new Vector3(0.5f, 0.5f, 0.5f));
        Vector3 s = surface.lossyScale;
        Matrix4x4 mtx = surface.localToWorldMatrix * Matrix4x4.Scaling(new Vector3(1f / s.x, 1f / s.y, 1f / s.z));
        return scaleOffset * cam.projectionMatrix * cam.worldToCameraMatrix * mtx;
    }

    static bool IsFinite(Vector4 v)
    {
        for (int i = 0; i < 4; ++i)
            if (float.IsNaN(v[i]) || float.IsInfinity(v[i]))
                return false;
        return true;
    }
}
}
