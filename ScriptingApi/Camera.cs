using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A scene's view: projection, clearing, target and the conversions between world, viewport and
// screen.
public class Camera : Behaviour
{
    public Camera()
    {
    }

    public float fieldOfViewAlias
    {
        get { return fieldOfView; }
        set { fieldOfView = value; }
    }

    public float nearClipPlaneAlias
    {
        get { return nearClipPlane; }
        set { nearClipPlane = value; }
    }

    public float farClipPlaneAlias
    {
        get { return farClipPlane; }
        set { farClipPlane = value; }
    }

    public bool orthographicAlias
    {
        get { return orthographic; }
        set { orthographic = value; }
    }

    public extern float fieldOfView
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float nearClipPlane
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float farClipPlane
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern RenderingPath renderingPath
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern RenderingPath actualRenderingPath
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern bool hdr
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float orthographicSize
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool orthographic
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern TransparencySortMode transparencySortMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float depth
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern float aspect
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern int cullingMask
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern int eventMask
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public Color backgroundColor
    {
        get
        {
            Color value = new Color();
            INTERNAL_get_backgroundColor(ref value);
            return value;
        }
        set { INTERNAL_set_backgroundColor(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_backgroundColor(ref Color value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_backgroundColor(ref Color value);

    public Rect rect
    {
        get
        {
            Rect value = new Rect();
            INTERNAL_get_rect(ref value);
            return value;
        }
        set { INTERNAL_set_rect(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_rect(ref Rect value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_rect(ref Rect value);

    public Rect pixelRect
    {
        get
        {
            Rect value = new Rect();
            INTERNAL_get_pixelRect(ref value);
            return value;
        }
        set { INTERNAL_set_pixelRect(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_pixelRect(ref Rect value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_pixelRect(ref Rect value);

    public extern RenderTexture targetTexture
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void SetTargetBuffersImpl(ref RenderBuffer color, ref RenderBuffer depth);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void SetTargetBuffersMRTImpl(RenderBuffer[] color, ref RenderBuffer depth);

    public void SetTargetBuffers(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
    {
        SetTargetBuffersImpl(ref colorBuffer, ref depthBuffer);
    }

    public void SetTargetBuffers(RenderBuffer[] colorBuffer, RenderBuffer depthBuffer)
    {
        SetTargetBuffersMRTImpl(colorBuffer, ref depthBuffer);
    }

    public extern float pixelWidth
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern float pixelHeight
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_cameraToWorldMatrix(ref Matrix4x4 value);

    public Matrix4x4 cameraToWorldMatrix
    {
        get
        {
            Matrix4x4 value = new Matrix4x4();
            INTERNAL_get_cameraToWorldMatrix(ref value);
            return value;
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_worldToCameraMatrix(ref Matrix4x4 value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_worldToCameraMatrix(ref Matrix4x4 value);

    public Matrix4x4 worldToCameraMatrix
    {
        get
        {
            Matrix4x4 value = new Matrix4x4();
            INTERNAL_get_worldToCameraMatrix(ref value);
            return value;
        }
        set { INTERNAL_set_worldToCameraMatrix(ref value); }
    }

    public void ResetWorldToCameraMatrix()
    {
        INTERNAL_CALL_ResetWorldToCameraMatrix(this);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_ResetWorldToCameraMatrix(Camera self);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_projectionMatrix(ref Matrix4x4 value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_projectionMatrix(ref Matrix4x4 value);

    public Matrix4x4 projectionMatrix
    {
        get
        {
            Matrix4x4 value = new Matrix4x4();
            INTERNAL_get_projectionMatrix(ref value);
            return value;
        }
        set { INTERNAL_set_projectionMatrix(ref value); }
    }

    public void ResetProjectionMatrix()
    {
        INTERNAL_CALL_ResetProjectionMatrix(this);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_ResetProjectionMatrix(Camera self);

    public void ResetAspect()
    {
        INTERNAL_CALL_ResetAspect(this);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_ResetAspect(Camera self);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_velocity(ref Vector3 value);

    public Vector3 velocity
    {
        get
        {
            Vector3 value = new Vector3();
            INTERNAL_get_velocity(ref value);
            return value;
        }
    }

    public extern CameraClearFlags clearFlags
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public Vector3 WorldToScreenPoint(Vector3 position)
    {
        return INTERNAL_CALL_WorldToScreenPoint(this, ref position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Vector3 INTERNAL_CALL_WorldToScreenPoint(Camera self, ref Vector3 position);

    public Vector3 WorldToViewportPoint(Vector3 position)
    {
        return INTERNAL_CALL_WorldToViewportPoint(this, ref position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Vector3 INTERNAL_CALL_WorldToViewportPoint(Camera self, ref Vector3 position);

    public Vector3 ViewportToWorldPoint(Vector3 position)
    {
        return INTERNAL_CALL_ViewportToWorldPoint(this, ref position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Vector3 INTERNAL_CALL_ViewportToWorldPoint(Camera self, ref Vector3 position);

    public Vector3 ScreenToWorldPoint(Vector3 position)
    {
        return INTERNAL_CALL_ScreenToWorldPoint(this, ref position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Vector3 INTERNAL_CALL_ScreenToWorldPoint(Camera self, ref Vector3 position);

    public Vector3 ScreenToViewportPoint(Vector3 position)
    {
        return INTERNAL_CALL_ScreenToViewportPoint(this, ref position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Vector3 INTERNAL_CALL_ScreenToViewportPoint(Camera self, ref Vector3 position);

    public Vector3 ViewportToScreenPoint(Vector3 position)
    {
        return INTERNAL_CALL_ViewportToScreenPoint(this, ref position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Vector3 INTERNAL_CALL_ViewportToScreenPoint(Camera self, ref Vector3 position);

    public Ray ViewportPointToRay(Vector3 position)
    {
        return INTERNAL_CALL_ViewportPointToRay(this, ref position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Ray INTERNAL_CALL_ViewportPointToRay(Camera self, ref Vector3 position);

    public Ray ScreenPointToRay(Vector3 position)
    {
        return INTERNAL_CALL_ScreenPointToRay(this, ref position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Ray INTERNAL_CALL_ScreenPointToRay(Camera self, ref Vector3 position);

    public static extern Camera main
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static Camera mainAlias
    {
        get { return main; }
    }

    public static extern Camera current
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static extern Camera[] allCameras
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern float GetScreenWidth();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern float GetScreenHeight();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void DoClear();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Render();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void RenderWithShader(Shader shader, string replacementTag);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetReplacementShader(Shader shader, string replacementTag);

    public void ResetReplacementShader()
    {
        INTERNAL_CALL_ResetReplacementShader(this);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_ResetReplacementShader(Camera self);

    public extern bool useOcclusionCulling
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void RenderDontRestore();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetupCurrent(Camera cur);

    public bool RenderToCubemap(Cubemap cubemap)
    {
        return RenderToCubemap(cubemap, 63);
    }

    public bool RenderToCubemap(Cubemap cubemap, int faceMask)
    {
        return Internal_RenderToCubemapTexture(cubemap, faceMask);
    }

    public bool RenderToCubemap(RenderTexture cubemap)
    {
        return RenderToCubemap(cubemap, 63);
    }

    public bool RenderToCubemap(RenderTexture cubemap, int faceMask)
    {
        return Internal_RenderToCubemapRT(cubemap, faceMask);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern bool Internal_RenderToCubemapRT(RenderTexture cubemap, int faceMask);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern bool Internal_RenderToCubemapTexture(Cubemap cubemap, int faceMask);

    public extern float[] layerCullDistances
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool layerCullSpherical
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void CopyFrom(Camera other);

    public extern DepthTextureMode depthTextureMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool clearStencilAfterLightingPass
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool IsFiltered(GameObject go);
}
}
