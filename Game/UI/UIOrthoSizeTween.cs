using OrvunEngine;

// Zooms the orthographic camera on the object by its size.
public class UIOrthoSizeTween : UICameraTween
{
    public float orthographicSize
    {
        get { return cameraValue; }
        set { cameraValue = value; }
    }

    protected override float Read(Camera camera)
    {
        return camera.orthographicSize;
    }

    protected override void Write(Camera camera, float value)
    {
        camera.orthographicSize = value;
    }

    public static UIOrthoSizeTween Launch(GameObject target, float duration, float size)
    {
        return LaunchTo<UIOrthoSizeTween>(target, duration, size);
    }
}
