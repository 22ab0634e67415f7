using OrvunEngine;

// Shows a button's state through the sprite of an atlas image; enabled is its collider's state.
public class UISpriteButton : MonoBehaviour
{
    public UIAtlasImage image;
    public string idleSprite;
    public string hoverSprite;
    public string pressSprite;
    public string offSprite;

    public bool isEnabled
    {
        get
        {
            Collider c = GetComponent<Collider>();
            return c != null && c.enabled;
        }
        set
        {
            Collider c = GetComponent<Collider>();
            if (c == null || c.enabled == value)
                return;
            c.enabled = value;
            Refresh();
        }
    }

    public void Refresh()
    {
        if (image == null)
            return;
        if (isEnabled)
            Show(UICamera.IsHovered(gameObject) ? hoverSprite : idleSprite);
        else
            Show(offSprite);
    }

    void Show(string sprite)
    {
        image.spriteLabel = sprite;
        image.SnapToPixels();
    }

    void Awake()
    {
        if (image == null)
            image = GetComponentInSubtree<UIAtlasImage>();
    }

    void OnEnable()
    {
        Refresh();
    }

    void OnHover(bool over)
    {
        if (isEnabled && image != null)
            Show(over ? hoverSprite : idleSprite);
    }

    void OnPress(bool pressed)
    {
        if (!pressed)
            Refresh();
        else if (image != null)
            Show(pressSprite);
    }
}
