using OrvunEngine;

// The icon of the carried item, kept under the pointer; without an item it shows its own sprite.
public class UIDragIcon : MonoBehaviour
{
    public static UIDragIcon instance;

    public Camera viewCamera;
    Transform ownTransform;
    UIAtlasImage iconSprite;
    UISpriteAtlas defaultAtlas;
    string defaultSprite;

    void Awake()
    {
        instance = this;
    }

    void OnDestroy()
    {
        instance = null;
    }

    void Start()
    {
        ownTransform = transform;
        iconSprite = GetComponentInSubtree<UIAtlasImage>();
        if (iconSprite != null)
        {
            defaultAtlas = iconSprite.atlas;
            defaultSprite = iconSprite.spriteLabel;
            iconSprite.depth = 100;
        }
        if (viewCamera == null)
            viewCamera = UIHelper.CameraForLayer(gameObject.layer);
    }

    void Update()
    {
        if (ownTransform == null)
            ownTransform = transform;
        Vector3 pointer = Input.mousePosition;
        if (viewCamera != null)
        {
            pointer.x = Mathf.ClampToUnitRange(pointer.x / Screen.width);
            pointer.y = Mathf.ClampToUnitRange(pointer.y / Screen.height);
            ownTransform.position = viewCamera.ViewportToWorldPoint(pointer);
            if (viewCamera.orthographic)
                ownTransform.localPosition = UILayoutMath.HalfTexelShift(ownTransform.localPosition);
        }
        else
        {
            pointer.x -= Screen.width * 0.5f;
            pointer.y -= Screen.height * 0.5f;
            ownTransform.localPosition = UILayoutMath.HalfTexelShift(pointer);
        }
    }

    public static void Show(UISpriteAtlas atlas, string spriteName)
    {
        if (instance == null || instance.iconSprite == null)
            return;
        instance.iconSprite.atlas = atlas;
        instance.iconSprite.spriteLabel = spriteName;
        instance.iconSprite.SnapToPixels();
        instance.Update();
    }

    public static void Reset()
    {
        if (instance != null)
            Show(instance.defaultAtlas, instance.defaultSprite);
    }
}
