using OrvunEngine;

// Draws one named sprite of an atlas: plain, nine-slice, tiled or partly filled.
public partial class UIAtlasImage : UIWidget
{
    public enum DrawKind
    {
        Plain = 0,
        NineSlice = 1,
        Tiled = 2,
        Filled = 3,
    }

    public enum FillMode
    {
        Horizontal = 0,
        Vertical = 1,
        QuarterSweep = 2,
        HalfSweep = 3,
        FullSweep = 4,
    }

    public UISpriteAtlas sourceAtlas;
    public string spriteName;
    [System.NonSerialized] UISpriteAtlas.SpriteEntry resolvedSprite;
    public bool centerDrawn = true;
    public DrawKind drawKind = DrawKind.Plain;
    public FillMode fillShape = FillMode.FullSweep;
    public float fillAmount = 1f;
    public bool fillInverted;
    Rect innerPixels;
    Rect innerTexCoords;
    Rect outerPixels;
    Rect outerTexCoords;
    Vector3 lastScale = Vector3.one;
    bool spriteResolved;
    // The unknown sprite name last warned about: the lookup runs again every time it is drawn.
    string warnedMissing;

    public UISpriteAtlas atlas
    {
        get { return sourceAtlas; }
        set
        {
            if (ReferenceEquals(sourceAtlas, value))
                return;
            sourceAtlas = value;
            spriteResolved = false;
            resolvedSprite = null;
            material = value != null ? value.sheetMaterial : null;
            if (string.IsNullOrEmpty(spriteName) && value != null && value.entries.Count > 0)
            {
                AdoptSprite(value.entries[0]);
                spriteName = resolvedSprite != null ? resolvedSprite.name : spriteName;
            }
            if (!string.IsNullOrEmpty(spriteName))
            {
                string kept = spriteName;
                spriteName = "";
                spriteLabel = kept;
                Invalidate();
                RefreshUVs(true);
            }
        }
    }

    public string spriteLabel
    {
        get { return spriteName; }
        set
        {
            if (string.IsNullOrEmpty(value))
            {
                if (string.IsNullOrEmpty(spriteName))
                    return;
                spriteName = "";
                resolvedSprite = null;
                Invalidate();
                spriteResolved = false;
                return;
            }
            if (spriteName == value)
                return;
            spriteName = value;
            resolvedSprite = null;
            Invalidate();
            spriteResolved = false;
            if (isValid)
                RefreshUVs(true);
        }
    }

    public UISpriteAtlas.SpriteEntry sprite
    {
        get
        {
            if (!spriteResolved)
                resolvedSprite = null;
            if (resolvedSprite == null && sourceAtlas != null)
            {
                if (!string.IsNullOrEmpty(spriteName))
                {
                    UISpriteAtlas.SpriteEntry found = sourceAtlas.FindEntry(spriteName);
                    if (found == null)
                    {
                        if (warnedMissing != spriteName)
                            Debug.LogWarning(string.Format(UIToolkitText.UnknownSprite, spriteName, sourceAtlas.name,
                                                           UIHelper.ObjectPath(gameObject)), this);
                        warnedMissing = spriteName;
                        return null;
                    }
                    AdoptSprite(found);
                }
                if (resolvedSprite == null && sourceAtlas.entries.Count > 0)
                {
                    UISpriteAtlas.SpriteEntry first = sourceAtlas.entries[0];
                    if (first == null)
                        return null;
                    AdoptSprite(first);
                    if (resolvedSprite == null)
                    {
                        Debug.LogError(sourceAtlas.name + UIToolkitText.AtlasWithoutSprites, this);
                        return null;
                    }
                    spriteName = resolvedSprite.name;
                }
                if (resolvedSprite != null)
                {
                    material = sourceAtlas.sheetMaterial;
                    RefreshUVs(true);
                }
            }
            return resolvedSprite;
        }
    }

    public void AdoptSprite(UISpriteAtlas.SpriteEntry record)
    {
        Invalidate();
        spriteResolved = true;
        if (record != null)
        {
            resolvedSprite = record;
            spriteName = record.name;
        }
        else
        {
            spriteName = resolvedSprite != null ? resolvedSprite.name : "";
            resolvedSprite = null;
        }
    }

    public bool isValid
    {
        get { return sprite != null; }
    }

    public override Material material
    {
        get
        {
            Material own = base.material;
            if (own != null)
                return own;
            Material m = sourceAtlas != null ? sourceAtlas.sheetMaterial : null;
            resolvedSprite = null;
            base.material = m;
            if (m != null)
                RefreshUVs(true);
            return m;
        }
        set { base.material = value; }
    }

    public Rect innerRect
    {
        get { return innerPixels; }
    }

    public Rect outerRect
    {
        get { return outerPixels; }
    }

    public Rect innerUV
    {
        get
        {
            RefreshUVs(false);
            return innerTexCoords;
        }
    }

    public Rect outerUV
    {
        get
        {
            RefreshUVs(false);
            return outerTexCoords;
        }
    }

    public bool drawCenter
    {
        get { return centerDrawn; }
        set
        {
            if (centerDrawn == value)
                return;
            centerDrawn = value;
            NotifyChanged();
        }
    }

    public FillMode fillMode
    {
        get { return fillShape; }
        set
        {
            if (fillShape == value)
                return;
            fillShape = value;
            Invalidate();
        }
    }

    public float fillFraction
    {
        get { return fillAmount; }
        set
        {
            float clamped = Mathf.Clamp(value, 0f, 1f);
            if (fillAmount == clamped)
                return;
            fillAmount = clamped;
            Invalidate();
        }
    }

    public bool fillReversed
    {
        get { return fillInverted; }
        set
        {
            if (fillInverted == value)
                return;
            fillInverted = value;
            Invalidate();
        }
    }

    public virtual DrawKind kind
    {
        get { return drawKind; }
        set
        {
            if (drawKind == value)
                return;
            drawKind = value;
            NotifyChanged();
        }
    }

    public override bool prefersPixelSnap
    {
        get { return kind == DrawKind.NineSlice; }
    }

    public override Vector4 edgeInset
    {
        get
        {
            if (kind == DrawKind.Plain && isValid)
            {
                UISpriteAtlas.SpriteEntry s = resolvedSprite;
                return new Vector4(s.padLeft, s.padTop, s.padRight, s.padBottom);
            }
            return base.edgeInset;
        }
    }

    public override Vector4 sliceBorder
    {
        get
        {
            if (kind != DrawKind.NineSlice)
                return base.sliceBorder;
            UISpriteAtlas.SpriteEntry s = sprite;
            if (s == null)
                return Vector4.zero;
            Rect outer = s.outerRect;
            Rect inner = s.innerRect;
            Texture tex = material != null ? material.mainTexture : null;
            if (sourceAtlas.coordinateMode == UISpriteAtlas.CoordinateMode.TextureCoordinates && tex != null)
            {
                outer = UILayoutMath.UVRectToPixels(outer, tex.width, tex.height, true);
                inner = UILayoutMath.UVRectToPixels(inner, tex.width, tex.height, true);
            }
            float p = sourceAtlas.pixelScale;
            return new Vector4(inner.minX - outer.minX, inner.minY - outer.minY, outer.maxX - inner.maxX,
                               outer.maxY - inner.maxY) * p;
        }
    }

    protected override void OnStartHook()
    {
        if (sourceAtlas != null)
            RefreshUVs(true);
    }

    public override void Update()
    {
        base.Update();
        if (rebuildPending || !spriteResolved)
        {
            spriteResolved = true;
            resolvedSprite = null;
            Invalidate();
            RefreshUVs(true);
        }
        else
            RefreshUVs(false);
    }

    public virtual void RefreshUVs(bool force)
    {
        DrawKind k = kind;
        if (k == DrawKind.NineSlice || k == DrawKind.Tiled)
        {
            Vector3 scale = ownTransform.localScale;
            if (scale != lastScale)
            {
                lastScale = scale;
                Invalidate();
            }
        }
        if (!isValid || !force)
            return;
        Texture tex = mainTexture;
        if (tex == null)
            return;
        innerPixels = resolvedSprite.innerRect;
        outerPixels = resolvedSprite.outerRect;
        innerTexCoords = innerPixels;
        outerTexCoords = outerPixels;
        if (sourceAtlas.coordinateMode == UISpriteAtlas.CoordinateMode.Pixels)
        {
            outerTexCoords = UILayoutMath.PixelRectToUV(outerTexCoords, tex.width, tex.height);
            innerTexCoords = UILayoutMath.PixelRectToUV(innerTexCoords, tex.width, tex.height);
        }
    }

    Color32 VertexColor()
    {
        Color c = tint;
        c.a = tint.a * (panel != null ? panel.alpha : 1f);
        if (sourceAtlas != null && sourceAtlas.usesPremultipliedAlpha)
            c = UIHelper.Premultiply(c);
        return c;
    }

    public override void FillGeometry(BufferList<Vector3> positions, BufferList<Vector2> texCoords,
                                      BufferList<Color32> colors)
    {
        Color32 c = VertexColor();
        switch (kind)
        {
            case DrawKind.NineSlice:
                FillNineSlice(positions, texCoords, colors, c);
                break;
            case DrawKind.Tiled:
                FillTiled(positions, texCoords, colors, c);
                break;
            case DrawKind.Filled:
                FillPartly(positions, texCoords, colors, c);
                break;
            default:
                FillPlain(positions, texCoords, colors, c);
                break;
        }
    }

    static void AddVertex(BufferList<Vector3> positions, BufferList<Vector2> texCoords, BufferList<Color32> colors,
                          Vector3 position, Vector2 uv, Color32 c)
    {
        positions.Add(position);
        texCoords.Add(uv);
        colors.Add(c);
    }

    void FillPlain(BufferList<Vector3> positions, BufferList<Vector2> texCoords, BufferList<Color32> colors,
                   Color32 c)
    {
        Rect u = outerUV;
        AddVertex(positions, texCoords, colors, new Vector3(1f, 0f, 0f), new Vector2(u.maxX, u.maxY), c);
        AddVertex(positions, texCoords, colors, new Vector3(1f, -1f, 0f), new Vector2(u.maxX, u.minY), c);
        AddVertex(positions, texCoords, colors, new Vector3(0f, -1f, 0f), new Vector2(u.minX, u.minY), c);
        AddVertex(positions, texCoords, colors, new Vector3(0f, 0f, 0f), new Vector2(u.minX, u.maxY), c);
    }

    void FillNineSlice(BufferList<Vector3> positions, BufferList<Vector2> texCoords, BufferList<Color32> colors,
                       Color32 c)
    {
        Rect outer = outerUV;
        Rect inner = innerUV;
        if (outer == inner)
        {
            FillPlain(positions, texCoords, colors, c);
            return;
        }
        Vector2[] g = { new Vector2(0f, 0f), new Vector2(0f, 0f), new Vector2(1f, -1f), new Vector2(1f, -1f) };
        Vector2[] t = new Vector2[4];
        Texture tex = material != null ? material.mainTexture : null;
        if (tex != null)
        {
            Vector3 scale = ownTransform.localScale;
            // A zero scale would divide the borders by zero.
            if (scale.x == 0f || scale.y == 0f)
                return;
            float p = sourceAtlas != null ? sourceAtlas.pixelScale : 1f;
            float bL = (inner.minX - outer.minX) * p;
            float bR = (outer.maxX - inner.maxX) * p;
            float bT = (inner.maxY - outer.maxY) * p;
            float bB = (outer.minY - inner.minY) * p;
            Vector2 k = new Vector2(Mathf.Max(scale.x, 0f) / tex.width, Mathf.Max(scale.y, 0f) / tex.height);
            if (k.x == 0f || k.y == 0f)
                return;
            float L = bL / k.x, R = bR / k.x, T = bT / k.y, B = bB / k.y;
            if (IsRight(pivotPoint))
            {
                g[0].x = Mathf.Min(0f, 1f - (L + R));
                g[1].x = g[0].x + L;
                g[2].x = g[0].x + Mathf.Max(L, 1f - R);
                g[3].x = g[0].x + Mathf.Max(L + R, 1f);
            }
            else
            {
                g[1].x = L;
                g[2].x = Mathf.Max(L, 1f - R);
                g[3].x = Mathf.Max(L + R, 1f);
            }
            if (IsBottom(pivotPoint))
            {
                g[0].y = Mathf.Max(0f, -1f - (B + T));
                g[1].y = g[0].y + T;
                g[2].y = g[0].y + Mathf.Min(T, -1f - B);
                g[3].y = g[0].y + Mathf.Min(T + B, -1f);
            }
            else
            {
                g[1].y = T;
                g[2].y = Mathf.Min(T, -1f - B);
                g[3].y = Mathf.Min(T + B, -1f);
            }
            t[0] = new Vector2(outer.minX, outer.maxY);
            t[1] = new Vector2(inner.minX, inner.maxY);
            t[2] = new Vector2(inner.maxX, inner.minY);
            t[3] = new Vector2(outer.maxX, outer.minY);
        }
        for (int x = 0; x < 3; ++x)
        {
            for (int y = 0; y < 3; ++y)
            {
                if (!centerDrawn && x == 1 && y == 1)
                    continue;
                AddVertex(positions, texCoords, colors, new Vector3(g[x + 1].x, g[y].y, 0f),
                          new Vector2(t[x + 1].x, t[y].y), c);
                AddVertex(positions, texCoords, colors, new Vector3(g[x + 1].x, g[y + 1].y, 0f),
                          new Vector2(t[x + 1].x, t[y + 1].y), c);
                AddVertex(positions, texCoords, colors, new Vector3(g[x].x, g[y + 1].y, 0f),
                          new Vector2(t[x].x, t[y + 1].y), c);
                AddVertex(positions, texCoords, colors, new Vector3(g[x].x, g[y].y, 0f), new Vector2(t[x].x, t[y].y),
                          c);
            }
        }
    }

    void FillTiled(BufferList<Vector3> positions, BufferList<Vector2> texCoords, BufferList<Color32> colors, Color32 c)
    {
        Texture tex = material != null ? material.mainTexture : null;
        if (tex == null)
            return;
        Rect r = innerPixels;
        if (sourceAtlas != null && sourceAtlas.coordinateMode == UISpriteAtlas.CoordinateMode.TextureCoordinates)
            r = UILayoutMath.UVRectToPixels(r, tex.width, tex.height, true);
        Vector3 s = ownTransform.localScale;
        // A zero scale has no area to tile.
        if (s.x == 0f || s.y == 0f)
            return;
        float p = sourceAtlas != null ? sourceAtlas.pixelScale : 1f;
        Vector2 tile = new Vector2(Mathf.Abs(r.width / s.x) * p, Mathf.Abs(r.height / s.y) * p);
        if (!(tile.x >= 0.01f) || !(tile.y >= 0.01f))
        {
            Debug.LogWarning(UIToolkitText.TileTooSmallBefore + UIHelper.ObjectPath(gameObject) +
                             UIToolkitText.TileTooSmallAfter, this);
            tile = new Vector2(0.01f, 0.01f);
        }
        Vector2 a = new Vector2(r.x / tex.width, r.y / tex.height);
        Vector2 b = new Vector2((r.x + r.width) / tex.width, (r.y + r.height) / tex.height);
        for (float y = 0f; y < 1f; y += tile.y)
        {
            float y2 = y + tile.y;
            Vector2 clip = b;
            if (y2 > 1f)
            {
                clip.y = a.y + (b.y - a.y) * (1f - y) / (y2 - y);
                y2 = 1f;
            }
            for (float x = 0f; x < 1f; x += tile.x)
            {
                float x2 = x + tile.x;
                clip.x = b.x;
                if (x2 > 1f)
                {
                    clip.x = a.x + (b.x - a.x) * (1f - x) / (x2 - x);
                    x2 = 1f;
                }
                AddVertex(positions, texCoords, colors, new Vector3(x2, -y, 0f), new Vector2(clip.x, 1f - a.y), c);
                AddVertex(positions, texCoords, colors, new Vector3(x2, -y2, 0f), new Vector2(clip.x, 1f - clip.y), c);
                AddVertex(positions, texCoords, colors, new Vector3(x, -y2, 0f), new Vector2(a.x, 1f - clip.y), c);
                AddVertex(positions, texCoords, colors, new Vector3(x, -y, 0f), new Vector2(a.x, 1f - a.y), c);
            }
        }
    }

    public override void SnapToPixels()
    {
        if (!isValid)
            return;
        RefreshUVs(false);
        Transform tr = ownTransform;
        Vector3 s = tr.localScale;
        Vector3 pos = tr.localPosition;
        DrawKind k = kind;
        if (k == DrawKind.NineSlice || k == DrawKind.Tiled)
        {
            tr.localPosition = new Vector3(Mathf.RoundAsInt(pos.x), Mathf.RoundAsInt(pos.y), Mathf.RoundAsInt(pos.z));
            tr.localScale = k == DrawKind.NineSlice
                                ? new Vector3(2 * Mathf.RoundAsInt(s.x * 0.5f), 2 * Mathf.RoundAsInt(s.y * 0.5f), 1f)
                                : new Vector3(Mathf.RoundAsInt(s.x), Mathf.RoundAsInt(s.y), 1f);
            return;
        }
        Texture tex = material != null ? material.mainTexture : null;
        if (tex != null)
        {
            Rect o = UILayoutMath.UVRectToPixels(outerTexCoords, tex.width, tex.height, true);
            float p = sourceAtlas.pixelScale;
            tr.localScale = new Vector3(Mathf.RoundAsInt(o.width * p) * SignOf(s.x),
                                        Mathf.RoundAsInt(o.height * p) * SignOf(s.y), 1f);
        }
        s = tr.localScale;
        UISpriteAtlas.SpriteEntry sp = resolvedSprite;
        int w = Mathf.RoundAsInt(Mathf.Abs(s.x) * (1f + sp.padLeft + sp.padRight));
        int h = Mathf.RoundAsInt(Mathf.Abs(s.y) * (1f + sp.padTop + sp.padBottom));
        pos.x = Mathf.CeilingAsInt(4f * pos.x) >> 2;
        pos.y = Mathf.CeilingAsInt(4f * pos.y) >> 2;
        pos.z = Mathf.RoundAsInt(pos.z);
        if (w % 2 != 0 && IsHorizontalCentre(pivotPoint))
            pos.x += 0.5f;
        if (h % 2 != 0 && IsVerticalCentre(pivotPoint))
            pos.y += 0.5f;
        tr.localPosition = pos;
    }

    static float SignOf(float v)
    {
        return v >= 0f ? 1f : -1f;
    }
}
