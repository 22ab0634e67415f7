using System;
using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Effects
{
// What the game's planar reflections share: one hidden reflection camera per camera that draws the
// surface, one square texture they all render into, and the reflection pass itself. Each kind of
// surface decides its plane and keeps its own guard against reflections inside reflections.
public abstract class PlaneReflection : MonoBehaviour
{
    public const string ReflectionTextureProperty = "_ReflectionTex";
    public const string ProjectionMatrixProperty = "_ProjMatrix";
    public const string TextureNamePrefix = "ReflectionTexture-";
    public const string CameraNamePrefix = "ReflectionCamera-";
    public const string CameraNameInfix = "-of-";
    // Added to every reflection camera so that lens flares show in the reflection too.
    public const string ReflectionCameraExtra = "FlareLayer";
    // Never drawn into a reflection, whatever mirroredLayers says.
    public const int UnreflectedLayerBit = 0x10;
    const HideFlags kTextureHideFlags = (HideFlags)4;

    public Dictionary<Camera, Camera> mirrorCameras = new Dictionary<Camera, Camera>();
    public RenderTexture mirrorTexture;
    public bool noPixelLights = true;
    public int mirrorTextureSize = 256;
    public float planeOffset = 0.07f;
    public int mirroredLayers = -1;
    public int builtTextureSize;

    // The camera drawing the surface now, when the surface is to be reflected at all: the component
    // and its renderer enabled, with a shared material. Null otherwise.
    protected Camera DrawingCamera(out Renderer surface)
    {
        surface = enabled ? GetComponent<Renderer>() : null;
        if (surface == null || surface.sharedMaterial == null || !surface.enabled)
            return null;
        return Camera.current;
    }

    // Runs the body with the kind's guard set, so that nothing it renders reflects that kind again;
    // the guard is cleared whatever happens. Nothing runs while the guard is set.
    protected static void Guarded(ref bool guard, Action body)
    {
        if (guard)
            return;
        guard = true;
        try
        {
            body();
        }
        finally
        {
            guard = false;
        }
    }

    // Renders cam's mirror image about the plane through pos with the normal, pushed by clipOffset,
    // into mirrorTexture. False when the plane is degenerate: nothing is drawn and the texture keeps
    // its last image.
    // Only the part of the texture where cam sees the surface is drawn (SeenArea), the rest keeping
    // what it had: the surface samples the reflection nowhere else.
    protected bool RenderReflection(Camera cam, Renderer surface, Vector3 pos, Vector3 normal, float clipOffset,
                                    Transform newCameraPlace, bool copyRenderingPath)
    {
        Camera reflectionCamera;
        EnsureMirrorCamera(cam, newCameraPlace, out reflectionCamera);
        MirrorMath.CopyCameraSetup(cam, reflectionCamera, copyRenderingPath);

        Matrix4x4 reflection = Matrix4x4.zero;
        MirrorMath.BuildMirrorMatrix(ref reflection, MirrorMath.MirrorPlane(normal, pos, clipOffset));
        Vector3 oldpos = cam.transform.position;
        Vector3 newpos = reflection.TransformPoint(oldpos);
        reflectionCamera.worldToCameraMatrix = cam.worldToCameraMatrix * reflection;

        Vector4 clipPlane = MirrorMath.PlaneInCameraSpace(reflectionCamera, pos, normal, 1f, clipOffset);
        Matrix4x4 projection = cam.projectionMatrix;
        if (!MirrorMath.MakeObliqueProjection(ref projection, clipPlane))
            return false;
        Rect seen = SeenArea(cam, surface.bounds, mirrorTextureSize);
        reflectionCamera.rect = seen;
        reflectionCamera.projectionMatrix = MirrorMath.CroppedProjection(projection, seen);
        reflectionCamera.cullingMask = mirroredLayers & ~UnreflectedLayerBit;
        reflectionCamera.targetTexture = mirrorTexture;

        int oldPixelLightCount = QualitySettings.pixelLightCount;
        if (noPixelLights)
            QualitySettings.pixelLightCount = 0;
        // The mirrored view turns every triangle's winding round.
        GL.SetRevertBackfacing(true);
        try
        {
            reflectionCamera.transform.position = newpos;
            Vector3 euler = cam.transform.eulerAngles;
            reflectionCamera.transform.eulerAngles = new Vector3(0f, euler.y, euler.z);
            reflectionCamera.Render();
            reflectionCamera.transform.position = oldpos;
        }
        finally
        {
            GL.SetRevertBackfacing(false);
            if (noPixelLights)
                QualitySettings.pixelLightCount = oldPixelLightCount;
        }
        return true;
    }

    // Where on cam's image the bounds can be seen, in its 0..1 viewport coordinates, grown to whole
    // texels of a textureSize texture and a texel more each way for the surface's filtering; the
    // whole image when a corner is not in front of the camera.
    public static Rect SeenArea(Camera cam, Bounds bounds, int textureSize)
    {
        Rect whole = new Rect(0f, 0f, 1f, 1f);
        float minX = 1f, minY = 1f, maxX = 0f, maxY = 0f;
        Vector3 c = bounds.center, e = bounds.extents;
        for (int i = 0; i < 8; ++i)
        {
            Vector3 corner = new Vector3((i & 1) != 0 ? c.x + e.x : c.x - e.x, (i & 2) != 0 ? c.y + e.y : c.y - e.y,
                                         (i & 4) != 0 ? c.z + e.z : c.z - e.z);
            Vector3 at = cam.WorldToViewportPoint(corner);
            if (!(at.z > cam.nearClipPlane))
                return whole;
            minX = Mathf.Min(minX, at.x);
            minY = Mathf.Min(minY, at.y);
            maxX = Mathf.Max(maxX, at.x);
            maxY = Mathf.Max(maxY, at.y);
        }
        int left = Mathf.Clamp(Mathf.FloorAsInt(minX * textureSize) - 1, 0, textureSize - 1);
        int bottom = Mathf.Clamp(Mathf.FloorAsInt(minY * textureSize) - 1, 0, textureSize - 1);
        int right = Mathf.Clamp(Mathf.CeilingAsInt(maxX * textureSize) + 1, left + 1, textureSize);
        int top = Mathf.Clamp(Mathf.CeilingAsInt(maxY * textureSize) + 1, bottom + 1, textureSize);
        float size = textureSize;
        return new Rect(left / size, bottom / size, (right - left) / size, (top - bottom) / size);
    }

    protected void PublishTexture(Renderer surface)
    {
        foreach (Material material in surface.sharedMaterials)
            if (material != null && material.HasProperty(ReflectionTextureProperty))
                material.SetTexture(ReflectionTextureProperty, mirrorTexture);
    }

    protected void PublishProjection(Renderer surface, Camera cam)
    {
        Matrix4x4 mtx = MirrorMath.TextureProjection(cam, transform);
        foreach (Material material in surface.sharedMaterials)
            if (material != null)
                material.SetMatrix(ProjectionMatrixProperty, mtx);
    }

    // The texture at the size asked for, and currentCamera's reflection camera, made when missing;
    // a new camera starts at newCameraPlace.
    protected void EnsureMirrorCamera(Camera currentCamera, Transform newCameraPlace, out Camera reflectionCamera)
    {
        if (mirrorTexture == null || builtTextureSize != mirrorTextureSize)
        {
            if (mirrorTexture != null)
                DestroyImmediate(mirrorTexture);
            mirrorTexture = new RenderTexture(mirrorTextureSize, mirrorTextureSize, 16);
            mirrorTexture.name = TextureNamePrefix + GetInstanceIdentifier();
            mirrorTexture.isPowerOfTwo = true;
            mirrorTexture.hideFlags = kTextureHideFlags;
            builtTextureSize = mirrorTextureSize;
        }
        if (mirrorCameras.TryGetValue(currentCamera, out reflectionCamera) && reflectionCamera != null)
            return;
        GameObject go = new GameObject(CameraNamePrefix + GetInstanceIdentifier() + CameraNameInfix + currentCamera.GetInstanceIdentifier(),
                                       typeof(Camera), typeof(Skybox));
        reflectionCamera = go.GetComponent<Camera>();
        reflectionCamera.enabled = false;
        reflectionCamera.transform.position = newCameraPlace.position;
        reflectionCamera.transform.rotation = newCameraPlace.rotation;
        go.AddComponent(ReflectionCameraExtra);
        go.hideFlags = BlitUtil.EffectHideFlags;
        mirrorCameras[currentCamera] = reflectionCamera;
    }

    void OnDisable()
    {
        if (mirrorTexture != null)
        {
            DestroyImmediate(mirrorTexture);
            mirrorTexture = null;
        }
        foreach (Camera reflectionCamera in mirrorCameras.Values)
            if (reflectionCamera != null)
                DestroyImmediate(reflectionCamera.gameObject);
        mirrorCameras.Clear();
    }
}
}
