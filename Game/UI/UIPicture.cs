using OrvunEngine;

// A whole texture, or a rectangle of it, as one quad; without a material it makes and owns one.
public class UIPicture : UIWidget
{
    public Shader pictureShader;
    public Texture pictureTexture;
    public Material ownMaterial;
    public Rect pictureRect = new Rect(0f, 0f, 1f, 1f);
    bool buildingMaterial;
    int premultipliedState = -1;
    bool shaderMissingReported;

    public Rect sourceRect
    {
        get { return pictureRect; }
        set
        {
            if (pictureRect == value)
                return;
            pictureRect = value;
            NotifyChanged();
        }
    }

    public Shader shader
    {
        get
        {
            if (pictureShader == null)
            {
                Material m = material;
                if (m != null)
                    pictureShader = m.shader;
            }
            if (pictureShader == null)
                pictureShader = Shader.Find(UIToolkitText.PictureShader);
            return pictureShader;
        }
        set
        {
            if (pictureShader == value)
                return;
            pictureShader = value;
            Material m = material;
            if (m != null)
                m.shader = value;
            premultipliedState = -1;
        }
    }

    public bool hasOwnMaterial
    {
        get { return ownMaterial != null; }
    }

    public bool usesPremultipliedAlpha
    {
        get
        {
            if (premultipliedState == -1)
                premultipliedState = UISpriteAtlas.NamesPremultipliedShader(material) ? 1 : 0;
            return premultipliedState == 1;
        }
    }

    public override bool retainsMaterial
    {
        get { return true; }
    }

    public override Texture mainTexture
    {
        get { return pictureTexture != null ? pictureTexture : base.mainTexture; }
        set
        {
            Material m = base.material;
            if (m == null)
            {
                m = CreateOwnMaterial();
                assignedMaterial = m;
            }
            DetachFromPanel();
            CacheTexture(value);
            pictureTexture = value;
            if (m == null)
                return;
            m.mainTexture = value;
            if (enabled)
                AttachToPanel();
        }
    }

    public override Material material
    {
        get
        {
            if (buildingMaterial)
                return base.material;
            if (base.material == null)
            {
                buildingMaterial = true;
                Texture texture = mainTexture;
                if (texture != null)
                {
                    Material m = CreateOwnMaterial();
                    if (m != null)
                    {
                        m.mainTexture = texture;
                        base.material = m;
                        premultipliedState = 0;
                    }
                }
                buildingMaterial = false;
            }
            return base.material;
        }
        set
        {
            if (ownMaterial != null && ownMaterial != value)
            {
                UIHelper.DestroyObject(ownMaterial);
                ownMaterial = null;
            }
            base.material = value;
            premultipliedState = -1;
        }
    }

    // None when no shader is found: a material without one would fail on every rebuild that asks for it.
    Material CreateOwnMaterial()
    {
        Shader s = shader;
        if (s == null)
        {
            if (!shaderMissingReported)
                Debug.LogError(string.Format(UIToolkitText.PictureShaderMissing, UIHelper.ObjectPath(gameObject),
                                             UIToolkitText.PictureShader), this);
            shaderMissingReported = true;
            return null;
        }
        Material m = new Material(s);
        m.hideFlags = HideFlags.DontSave;
        ownMaterial = m;
        return m;
    }

    public override void FillGeometry(BufferList<Vector3> positions, BufferList<Vector2> texCoords,
                                      BufferList<Color32> colors)
    {
        UIRenderPanel p = panel;
        Color c = tint;
        c.a = tint.a * (p != null ? p.alpha : 1f);
        if (usesPremultipliedAlpha && c.a != 1f)
        {
            c.r *= c.a;
            c.g *= c.a;
            c.b *= c.a;
        }
        Color32 c32 = c;
        Rect r = pictureRect;
        positions.Add(new Vector3(1f, 0f, 0f));
        positions.Add(new Vector3(1f, -1f, 0f));
        positions.Add(new Vector3(0f, -1f, 0f));
        positions.Add(new Vector3(0f, 0f, 0f));
        texCoords.Add(new Vector2(r.maxX, r.maxY));
        texCoords.Add(new Vector2(r.maxX, r.y));
        texCoords.Add(new Vector2(r.x, r.y));
        texCoords.Add(new Vector2(r.x, r.maxY));
        for (int i = 0; i < 4; ++i)
            colors.Add(c32);
    }

    public override void SnapToPixels()
    {
        Texture texture = mainTexture;
        if (texture != null)
            ownTransform.localScale =
                new Vector3(texture.width * pictureRect.width, texture.height * pictureRect.height, 1f);
        base.SnapToPixels();
    }

    // The base's own release is hidden by this one, so it is repeated here.
    void OnDestroy()
    {
        DetachFromPanel();
        UIHelper.DestroyObject(ownMaterial);
        ownMaterial = null;
    }
}
