using System;
using OrvunEngine;

// Pages a scrolling list: at the end of each drag it glides the scroll panel so that the child nearest to
// where the content would have coasted ends in the centre of the clip area. It takes over the panel's
// onMotionEnd and its bars' dragEnded by assignment, so any other listener of those is dropped: the
// scroll panel and its bars keep one listener each.
public class UISnapToChild : MonoBehaviour
{
    public Action onSnapped;
    public UIScrollPanel scrollPanel;
    GameObject centeredChild;
    public float glideStrength = 8f;

    public GameObject centeredObject
    {
        get { return centeredChild; }
    }

    public void OnMotionEnd()
    {
        if (enabled)
            Snap();
    }

    public void Snap()
    {
        if (scrollPanel == null)
        {
            scrollPanel = UIHelper.FindUpwards<UIScrollPanel>(gameObject);
            if (scrollPanel == null)
            {
                Debug.LogWarning(GetType().Name + UIToolkitText.SnapFoundNo + typeof(UIScrollPanel).Name
                                 + UIToolkitText.SnapDisabled, this);
                enabled = false;
                return;
            }
            scrollPanel.onMotionEnd = OnMotionEnd;
            if (scrollPanel.horizontalBar != null)
                scrollPanel.horizontalBar.dragEnded = OnMotionEnd;
            if (scrollPanel.verticalBar != null)
                scrollPanel.verticalBar.dragEnded = OnMotionEnd;
        }
        UIRenderPanel panel = scrollPanel.clipPanel;
        if (panel == null)
            return;
        Transform t = panel.ownTransform;
        Vector4 clip = panel.clipRect;
        Vector3 centre = t.localPosition + new Vector3(clip.x, clip.y, 0f);
        if (t.parent != null)
            centre = t.parent.TransformPoint(centre);
        Vector3 pick = centre - scrollPanel.momentum * (scrollPanel.coastStrength * 0.1f);
        scrollPanel.momentum = Vector3.zero;
        Transform own = transform;
        Transform nearest = null;
        float best = float.MaxValue;
        for (int i = 0; i < own.childCount; ++i)
        {
            Transform child = own.GetChild(i);
            float d = (child.position - pick).squaredMagnitude;
            if (d < best)
            {
                best = d;
                nearest = child;
            }
        }
        if (nearest == null)
        {
            centeredChild = null;
            return;
        }
        centeredChild = nearest.gameObject;
        Vector3 o = t.InverseTransformPoint(nearest.position) - t.InverseTransformPoint(centre);
        Vector3 axis = scrollPanel.axisFactor;
        if (axis.x == 0f)
            o.x = 0f;
        if (axis.y == 0f)
            o.y = 0f;
        if (axis.z == 0f)
            o.z = 0f;
        UIPanelGlide glide = UIPanelGlide.Glide(scrollPanel.gameObject, t.localPosition - o, glideStrength);
        glide.onArrived = onSnapped;
    }

    void Start()
    {
        Snap();
    }
}
