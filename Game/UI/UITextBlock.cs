using System.Text;
using OrvunEngine;

// A text widget: the transform's local scale is the font size in pixels, the typeface emits line units.
public class UITextBlock : UIWidget
{
    public enum Effect
    {
        NoEffect = 0,
        DropShadow = 1,
        FourWayOutline = 2,
    }

    public UITypeface face;
    public string content = "";
    [System.NonSerialized] string processed;
    [System.NonSerialized] string lastText = "";
    public int lineWidth;
    public bool colorCodes = true;
    public int lineLimit;
    public bool masked;
    public bool revealLast;
    public Effect textEffect = Effect.NoEffect;
    public Color effectColor = new Color(0f, 0f, 0f, 1f);
    public UITypeface.SymbolMode symbols = UITypeface.SymbolMode.WhiteSymbols;
    public Vector2 effectShift = new Vector2(1f, 1f);
    public bool shrinkToFit;
    public float legacyLineWidth;
    public bool legacyMultiLine = true;
    [System.NonSerialized] bool dirtyFlag = true;
    [System.NonSerialized] Vector3 lastScale = Vector3.one;
    [System.NonSerialized] int lastWrapWidth;
    [System.NonSerialized] bool lastUseColorCodes = true;
    [System.NonSerialized] int lastMaxLines;
    [System.NonSerialized] bool lastMaskInput;
    [System.NonSerialized] bool lastRevealLastChar;
    [System.NonSerialized] Effect lastEffect;
    [System.NonSerialized] Vector2 printedSize;
    [System.NonSerialized] bool premultiplyColors;

    public bool textDirty
    {
        get
        {
            return dirtyFlag || content != lastText || lineWidth != lastWrapWidth || colorCodes != lastUseColorCodes ||
                   lineLimit != lastMaxLines || masked != lastMaskInput || revealLast != lastRevealLastChar ||
                   textEffect != lastEffect;
        }
        set
        {
            if (value)
            {
                Invalidate();
                dirtyFlag = true;
                return;
            }
            dirtyFlag = false;
            lastText = content;
            lastWrapWidth = lineWidth;
            lastUseColorCodes = colorCodes;
            lastMaxLines = lineLimit;
            lastMaskInput = masked;
            lastRevealLastChar = revealLast;
            lastEffect = textEffect;
        }
    }

    public UITypeface typeface
    {
        get { return face; }
        set
        {
            if (ReferenceEquals(face, value))
                return;
            face = value;
            material = value != null ? value.material : null;
            Invalidate();
            textDirty = true;
            NotifyChanged();
        }
    }

    public string text
    {
        get { return content; }
        set
        {
            if (string.IsNullOrEmpty(value))
            {
                content = "";
                textDirty = true;
                return;
            }
            if (content == value)
                return;
            content = value;
            textDirty = true;
            if (shrinkToFit)
                SnapToPixels();
        }
    }

    public int wrapWidth
    {
        get { return lineWidth; }
        set
        {
            if (lineWidth == value)
                return;
            lineWidth = value;
            textDirty = true;
            if (shrinkToFit)
                SnapToPixels();
        }
    }

    public bool useColorCodes
    {
        get { return colorCodes; }
        set
        {
            if (colorCodes == value)
                return;
            colorCodes = value;
            textDirty = true;
            if (value)
                masked = false;
        }
    }

    public bool allowsLineBreaks
    {
        get { return lineLimit != 1; }
        set
        {
            if (allowsLineBreaks == value)
                return;
            lineLimit = value ? 0 : 1;
            textDirty = true;
            if (value)
                masked = false;
        }
    }

    public int maxLines
    {
        get { return lineLimit; }
        set
        {
            if (lineLimit == value)
                return;
            lineLimit = Mathf.Max(value, 0);
            textDirty = true;
            if (lineLimit == 1)
                masked = false;
        }
    }

    public bool maskInput
    {
        get { return masked; }
        set
        {
            if (masked == value)
                return;
            if (value)
            {
                lineLimit = 1;
                colorCodes = false;
            }
            masked = value;
            textDirty = true;
        }
    }

    public bool revealLastChar
    {
        get { return revealLast; }
        set
        {
            if (revealLast == value)
                return;
            revealLast = value;
            textDirty = true;
        }
    }

    public Effect effect
    {
        get { return textEffect; }
        set
        {
            if (textEffect == value)
                return;
            textEffect = value;
            textDirty = true;
        }
    }

    public UITypeface.SymbolMode symbolMode
    {
        get { return symbols; }
        set
        {
            if (symbols == value)
                return;
            symbols = value;
            textDirty = true;
        }
    }

    public bool fitByShrinking
    {
        get { return shrinkToFit; }
        set
        {
            if (shrinkToFit == value)
                return;
            shrinkToFit = value;
            textDirty = true;
        }
    }

    public Color decorationColor
    {
        get { return effectColor; }
        set
        {
            if (effectColor.Equals(value))
                return;
            effectColor = value;
            if (textEffect != Effect.NoEffect)
                textDirty = true;
        }
    }

    public Vector2 effectOffset
    {
        get { return effectShift; }
        set
        {
            if (effectShift == value)
                return;
            effectShift = value;
            textDirty = true;
        }
    }

    public string processedText
    {
        get
        {
            Vector3 scale = ownTransform.localScale;
            if (scale != lastScale)
            {
                lastScale = scale;
                textDirty = true;
            }
            if (textDirty)
                Relayout();
            return processed;
        }
    }

    public override Material material
    {
        get
        {
            Material m = base.material;
            if (m == null && face != null)
            {
                base.material = face.material;
                m = base.material;
            }
            return m;
        }
        set { base.material = value; }
    }

    public override Vector2 contentSize
    {
        get
        {
            if (face == null)
                return Vector2.one;
            if (textDirty)
                Relayout();
            return printedSize;
        }
    }

    public override void NotifyChanged()
    {
        textDirty = true;
        base.NotifyChanged();
    }

    protected override void OnStartHook()
    {
        if (legacyLineWidth > 0f)
        {
            lineWidth = Mathf.RoundAsInt(legacyLineWidth);
            legacyLineWidth = 0f;
        }
        if (!legacyMultiLine)
        {
            lineLimit = 1;
            legacyMultiLine = true;
        }
        premultiplyColors = face != null && UISpriteAtlas.NamesPremultipliedShader(face.material);
    }

    string MaskedText()
    {
        StringBuilder builder = new StringBuilder();
        int hidden = revealLast && content.Length > 0 ? content.Length - 1 : content.Length;
        for (int i = 0; i < hidden; ++i)
            builder.Append(UIToolkitText.MaskText);
        if (hidden < content.Length)
            builder.Append(content[content.Length - 1]);
        return builder.ToString();
    }

    void Relayout()
    {
        Invalidate();
        textDirty = false;
        lastText = content;
        if (face == null)
        {
            processed = content;
            printedSize = Vector2.one;
            return;
        }
        Transform t = ownTransform;
        float size = Mathf.Abs(t.localScale.x);
        int maxHeight = face.lineSize * lineLimit;
        // Also catches a NaN scale, which no layout can use.
        if (!(size > 0f))
        {
            printedSize.x = 1f;
            t.localScale = new Vector3(0.01f, 0.01f, 1f);
            lastScale = t.localScale;
            processed = "";
            printedSize.y = Mathf.Max(printedSize.y, 1f);
            return;
        }
        while (true)
        {
            if (masked)
                processed = face.Wrap(MaskedText(), lineWidth / size, lineLimit);
            else if (lineWidth > 0)
                processed = face.Wrap(content, lineWidth / size, shrinkToFit ? 0 : lineLimit, colorCodes, symbols);
            else if (!shrinkToFit && lineLimit > 0)
                processed = face.Wrap(content, 100000f, lineLimit, colorCodes, symbols);
            else
                processed = content;
            printedSize = string.IsNullOrEmpty(processed) ? Vector2.one
                                                          : face.MeasureText(processed, colorCodes, symbols);
            if (!shrinkToFit)
                break;
            if (lineLimit > 0 && maxHeight < printedSize.y * size)
            {
                size = Mathf.RoundAsInt(size - 1f);
                if (size > 1f)
                    continue;
            }
            if (lineWidth > 0)
            {
                float maxX = lineWidth / size;
                if (maxX < printedSize.x * size && printedSize.x > 0f)
                    size = Mathf.Min(size, maxX / printedSize.x * size);
            }
            size = Mathf.Max(Mathf.RoundAsInt(size), 1);
            t.localScale = new Vector3(size, size, 1f);
            lastScale = t.localScale;
            break;
        }
        printedSize.x = Mathf.Max(printedSize.x, size > 0f ? lineWidth / size : 1f);
        printedSize.y = Mathf.Max(printedSize.y, 1f);
    }

    Color TypefaceColour(Color c)
    {
        return face.premultipliedAlpha ? UIHelper.Premultiply(c) : c;
    }

    public override void FillGeometry(BufferList<Vector3> positions, BufferList<Vector2> texCoords,
                                      BufferList<Color32> colors)
    {
        if (face == null)
            return;
        string shown = processedText;
        int first = positions.count;
        Color c = tint;
        c.a *= panel != null ? panel.alpha : 1f;
        c = TypefaceColour(c);
        if (!IsRight(pivotPoint) && !IsHorizontalCentre(pivotPoint))
            face.EmitText(shown, c, positions, texCoords, colors, colorCodes, symbols,
                          UITypeface.LineAlignment.AlignLeft, 0, premultiplyColors);
        else
        {
            UITypeface.LineAlignment alignment = IsRight(pivotPoint) ? UITypeface.LineAlignment.AlignRight
                                                                          : UITypeface.LineAlignment.AlignCenter;
            int width = Mathf.RoundAsInt(contentSize.x * face.lineSize);
            face.EmitText(shown, c, positions, texCoords, colors, colorCodes, symbols, alignment, width,
                          premultiplyColors);
        }
        if (textEffect == Effect.NoEffect)
            return;
        float unit = face.lineSize > 0 ? 1f / face.lineSize : 1f;
        float dx = unit * effectShift.x;
        float dy = unit * effectShift.y;
        int n = positions.count - first;
        ApplyEffectCopy(positions, texCoords, colors, first, first + n, dx, -dy);
        if (textEffect != Effect.FourWayOutline)
            return;
        // Each pass works on the copies the previous one appended.
        float[] passes = { -dx, dy, dx, dy, -dx, -dy };
        for (int pass = 0; pass < 3; ++pass)
        {
            int start = positions.count - n;
            ApplyEffectCopy(positions, texCoords, colors, start, start + n, passes[pass * 2], passes[pass * 2 + 1]);
        }
    }

    // The displaced copies take the effect colour and are drawn first; the appended ones keep the text colour.
    void ApplyEffectCopy(BufferList<Vector3> positions, BufferList<Vector2> texCoords, BufferList<Color32> colors,
                         int start, int end, float dx, float dy)
    {
        Color c = effectColor;
        c.a = effectColor.a * tint.a * (panel != null ? panel.alpha : 1f);
        Color32 c32 = TypefaceColour(c);
        for (int i = start; i < end; ++i)
        {
            positions.Add(positions[i]);
            texCoords.Add(texCoords[i]);
            colors.Add(colors[i]);
            Vector3 p = positions[i];
            positions.items[i] = new Vector3(p.x + dx, p.y + dy, p.z);
            colors.items[i] = c32;
        }
    }

    public override void SnapToPixels()
    {
        if (face == null)
        {
            base.SnapToPixels();
            return;
        }
        float p = face.pixelScale;
        Transform t = ownTransform;
        t.localScale = new Vector3(face.lineSize * p, face.lineSize * p, 1f);
        Vector3 v = t.localPosition;
        v.x = (Mathf.CeilingAsInt(v.x / p * 4f) >> 2) * p;
        v.y = (Mathf.CeilingAsInt(v.y / p * 4f) >> 2) * p;
        v.z = Mathf.RoundAsInt(v.z);
        t.localPosition = v;
        if (shrinkToFit)
            Relayout();
    }
}
