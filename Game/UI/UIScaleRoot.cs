using System.Collections.Generic;
using OrvunEngine;

// Scales the top of a toolkit hierarchy so that everything below is measured in virtual pixels of
// one screen height, and reaches every live interface at once through its list of roots.
public class UIScaleRoot : MonoBehaviour
{
    public enum HeightMode
    {
        ClampedPixels = 0,
        FixedHeight = 1,
    }

    static List<UIScaleRoot> roots = new List<UIScaleRoot>();

    Transform cachedTransformRef;
    public HeightMode heightMode = HeightMode.FixedHeight;
    public bool preferScreenPixels;
    public int manualHeight = 720;
    public int minimumHeight = 320;
    public int maximumHeight = 1536;

    public static List<UIScaleRoot> allRoots
    {
        get { return roots; }
    }

    bool usesManualHeight
    {
        get { return heightMode != HeightMode.ClampedPixels; }
    }

    public int activeHeight
    {
        get
        {
            int h = Mathf.Max(2, Screen.height);
            if (usesManualHeight)
                return manualHeight;
            return h < minimumHeight ? minimumHeight : h > maximumHeight ? maximumHeight : h;
        }
    }

    public float PixelSizeFor(int height)
    {
        int h = Mathf.Max(2, height);
        if (usesManualHeight)
            return (float)manualHeight / h;
        return h < minimumHeight ? (float)minimumHeight / h : h > maximumHeight ? (float)maximumHeight / h : 1f;
    }

    public float pixelScaleFactor
    {
        get { return PixelSizeFor(Screen.height); }
    }

    public static float PixelSizeAdjustmentFor(GameObject go)
    {
        UIScaleRoot root = UIHelper.FindUpwards<UIScaleRoot>(go);
        return root != null ? root.pixelScaleFactor : 1f;
    }

    public static void BroadcastToAll(string message)
    {
        foreach (UIScaleRoot root in roots)
            if (root != null)
                root.gameObject.BroadcastMessage(message, SendMessageOptions.DontRequireReceiver);
    }

    public static void BroadcastToAll(string message, object argument)
    {
        if (argument == null)
        {
            Debug.LogError(UIToolkitText.BroadcastWithoutArgument);
            return;
        }
        foreach (UIScaleRoot root in roots)
            if (root != null)
                root.gameObject.BroadcastMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    void Awake()
    {
        cachedTransformRef = transform;
        roots.Add(this);
        if (preferScreenPixels)
        {
            heightMode = HeightMode.ClampedPixels;
            preferScreenPixels = false;
        }
    }

    void OnDestroy()
    {
        roots.Remove(this);
    }

    // Pixel-exact camera sizing and root scaling never run together.
    void Start()
    {
        UIPixelOrthoCamera pixelCamera = GetComponentInSubtree<UIPixelOrthoCamera>();
        if (pixelCamera == null)
            return;
        Debug.LogWarning(UIToolkitText.PixelCameraUnderScaleRoot, pixelCamera);
        pixelCamera.enabled = false;
        Camera camera = pixelCamera.GetComponent<Camera>();
        if (camera != null)
            camera.orthographicSize = 1f;
    }

    void Update()
    {
        if (cachedTransformRef == null)
            return;
        int h = activeHeight;
        if (h <= 0)
            return;
        float s = 2f / h;
        Vector3 scale = cachedTransformRef.localScale;
        if (Mathf.Abs(scale.x - s) > float.Epsilon || Mathf.Abs(scale.y - s) > float.Epsilon ||
            Mathf.Abs(scale.z - s) > float.Epsilon)
            cachedTransformRef.localScale = new Vector3(s, s, s);
    }
}
