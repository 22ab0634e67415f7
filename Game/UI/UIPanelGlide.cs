using System;
using OrvunEngine;

// Glides a clipped panel's content to a target while shifting the clip the other way, so the window
// stays put on screen and the content slides under it. Real time, so it also runs while paused.
public class UIPanelGlide : UIRealTimeBehaviour
{
    public Action onArrived;
    UIRenderPanel panel;
    Transform cachedTransformRef;
    UIScrollPanel scrollPanel;
    public Vector3 target = Vector3.zero;
    public float strength = 10f;
    public float arrivalDistance;

    public static UIPanelGlide Glide(GameObject go, Vector3 position, float strength)
    {
        UIPanelGlide glide = go.GetComponent<UIPanelGlide>();
        if (glide == null)
            glide = go.AddComponent<UIPanelGlide>();
        glide.target = position;
        glide.strength = strength;
        glide.onArrived = null;
        if (!glide.enabled)
        {
            glide.arrivalDistance = 0f;
            glide.enabled = true;
        }
        return glide;
    }

    void Start()
    {
        panel = GetComponent<UIRenderPanel>();
        scrollPanel = GetComponent<UIScrollPanel>();
        cachedTransformRef = transform;
    }

    void Update()
    {
        float dt = StepRealTime();
        Vector3 before = cachedTransformRef.localPosition;
        if (arrivalDistance == 0f)
            arrivalDistance = (target - before).magnitude * 0.005f;
        Vector3 after = UILayoutMath.SpringApproach(before, target, strength, dt);
        bool arrived = false;
        if (arrivalDistance >= (target - after).magnitude)
        {
            after = target;
            enabled = false;
            arrived = true;
        }
        cachedTransformRef.localPosition = after;
        Vector3 offset = after - before;
        if (panel != null)
        {
            Vector4 clip = panel.clipRect;
            clip.x -= offset.x;
            clip.y -= offset.y;
            panel.clipRect = clip;
        }
        if (scrollPanel != null)
            scrollPanel.RefreshBars(false);
        if (arrived && onArrived != null)
            onArrived();
    }
}
