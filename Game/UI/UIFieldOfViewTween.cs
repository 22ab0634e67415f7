using OrvunEngine;

// Zooms the camera on the object by its field of view.
public class UIFieldOfViewTween : UICameraTween
{
    public float fieldOfView
    {
        get { return cameraValue; }
        set { cameraValue = value; }
    }

    protected override float Read(Camera camera)
    {
        return camera.fieldOfView;
    }

    protected override void Write(Camera camera, float value)
    {
        camera.fieldOfView = value;
    }

    public static UIFieldOfViewTween Launch(GameObject target, float duration, float fieldOfView)
    {
        return LaunchTo<UIFieldOfViewTween>(target, duration, fieldOfView);
    }
}
