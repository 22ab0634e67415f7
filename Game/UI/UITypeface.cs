using System.Collections.Generic;
using OrvunEngine;

// The toolkit's font asset: glyphs from a bitmap set (own texture or one atlas sprite) or from a dynamic
// engine font, plus symbols drawn as atlas sprites. A replacement typeface answers instead of this one.
public partial class UITypeface : MonoBehaviour
{
    public enum LineAlignment
    {
        AlignLeft = 0,
        AlignCenter = 1,
        AlignRight = 2,
    }

    public enum SymbolMode
    {
        NoSymbols = 0,
        WhiteSymbols = 1,
        TintedSymbols = 2,
    }

    public Material ownMaterial;
    public BMGlyphSet glyphData = new BMGlyphSet();
    public UISpriteAtlas sourceAtlas;
    public UITypeface replacementFace;
    public List<BMSpriteSymbol> symbolList = new List<BMSpriteSymbol>();
    public Font dynamicSource;
    [System.NonSerialized] UISpriteAtlas.SpriteEntry resolvedSprite;
    [System.NonSerialized] BufferList<Color> colorStack = new BufferList<Color>();
    public Rect uvRect = new Rect(0f, 0f, 1f, 1f);
    public int spacingXValue;
    public int spacingYValue;
    public float ownPixelScale = 1f;
    public int dynamicSizeValue = 16;
    public FontStyle dynamicStyleValue = FontStyle.Normal;
    [System.NonSerialized] float baselineOffset;
    [System.NonSerialized] int premultipliedState = -1;
    [System.NonSerialized] bool spriteResolved;
    static CharacterInfo scratchInfo;

    public BMGlyphSet glyphSet
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.glyphSet;
            if (glyphData != null)
                glyphData.owner = name;
            return glyphData;
        }
    }

    public int textureWidth
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.textureWidth;
            return glyphData != null ? glyphData.textureWidth : 1;
        }
    }

    public int textureHeight
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.textureHeight;
            return glyphData != null ? glyphData.textureHeight : 1;
        }
    }

    public bool hasSymbols
    {
        get { return symbolList != null && symbolList.Count > 0; }
    }

    public List<BMSpriteSymbol> symbols
    {
        get { return symbolList; }
    }

    public UISpriteAtlas atlas
    {
        get { return replacementFace != null ? replacementFace.atlas : sourceAtlas; }
        set
        {
            if (replacementFace != null)
            {
                replacementFace.atlas = value;
                return;
            }
            if (ReferenceEquals(sourceAtlas, value))
                return;
            if (value == null && sourceAtlas != null)
            {
                ownMaterial = sourceAtlas.sheetMaterial;
                if (atlasSprite != null)
                    uvRect = uvArea;
            }
            premultipliedState = -1;
            sourceAtlas = value;
            NotifyFontChanged();
        }
    }

    public Material material
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.material;
            if (sourceAtlas != null)
                return sourceAtlas.sheetMaterial;
            if (ownMaterial != null)
            {
                if (dynamicSource != null && dynamicSource.material != ownMaterial && dynamicSource.material != null)
                    ownMaterial.mainTexture = dynamicSource.material.mainTexture;
                return ownMaterial;
            }
            return dynamicSource != null ? dynamicSource.material : null;
        }
        set
        {
            if (replacementFace != null)
            {
                replacementFace.material = value;
                return;
            }
            if (ownMaterial == value)
                return;
            premultipliedState = -1;
            ownMaterial = value;
            NotifyFontChanged();
        }
    }

    public float pixelScale
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.pixelScale;
            return sourceAtlas != null ? sourceAtlas.pixelScale : ownPixelScale;
        }
        set
        {
            if (replacementFace != null)
                replacementFace.pixelScale = value;
            else if (sourceAtlas != null)
                sourceAtlas.pixelScale = value;
            else
            {
                float clamped = Mathf.Clamp(value, 0.25f, 4f);
                if (ownPixelScale != clamped)
                {
                    ownPixelScale = clamped;
                    NotifyFontChanged();
                }
            }
        }
    }

    public bool premultipliedAlpha
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.premultipliedAlpha;
            if (sourceAtlas != null)
                return sourceAtlas.usesPremultipliedAlpha;
            if (premultipliedState == -1)
                premultipliedState = UISpriteAtlas.NamesPremultipliedShader(material) ? 1 : 0;
            return premultipliedState == 1;
        }
    }

    public Texture2D texture
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.texture;
            Material m = material;
            return m != null ? m.mainTexture as Texture2D : null;
        }
    }

    public Rect uvArea
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.uvArea;
            if (sourceAtlas != null && resolvedSprite == null && atlasSprite != null)
            {
                Texture tex = sourceAtlas.sheetTexture;
                if (tex != null)
                {
                    UISpriteAtlas.SpriteEntry s = resolvedSprite;
                    Rect r = s.outerRect;
                    if (sourceAtlas.coordinateMode == UISpriteAtlas.CoordinateMode.Pixels)
                        r = UILayoutMath.PixelRectToUV(r, tex.width, tex.height);
                    if (s.isPadded)
                    {
                        float w = r.width, h = r.height;
                        r.minX -= s.padLeft * w;
                        r.minY -= s.padBottom * h;
                        r.maxX += s.padRight * w;
                        r.maxY += s.padTop * h;
                    }
                    uvRect = r;
                    TrimGlyphsToSprite(tex, s);
                }
            }
            return uvRect;
        }
        set
        {
            if (replacementFace != null)
            {
                replacementFace.uvArea = value;
                return;
            }
            if (atlasSprite == null && uvRect != value)
            {
                uvRect = value;
                NotifyFontChanged();
            }
        }
    }

    void TrimGlyphsToSprite(Texture tex, UISpriteAtlas.SpriteEntry s)
    {
        Rect full = UILayoutMath.UVRectToPixels(uvRect, tex.width, tex.height, true);
        Rect trimmed = s.outerRect;
        if (sourceAtlas.coordinateMode == UISpriteAtlas.CoordinateMode.TextureCoordinates)
            trimmed = UILayoutMath.UVRectToPixels(trimmed, tex.width, tex.height, true);
        glyphData.ClipTo(Mathf.RoundAsInt(trimmed.minX - full.minX), Mathf.RoundAsInt(trimmed.minY - full.minY),
                        Mathf.RoundAsInt(trimmed.maxX - full.minX), Mathf.RoundAsInt(trimmed.maxY - full.minY));
    }

    public string spriteKey
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.spriteKey;
            return glyphData != null ? glyphData.atlasSpriteName : null;
        }
        set
        {
            if (replacementFace != null)
                replacementFace.spriteKey = value;
            else if (glyphData != null && glyphData.atlasSpriteName != value)
            {
                glyphData.atlasSpriteName = value;
                NotifyFontChanged();
            }
        }
    }

    public int spacingX
    {
        get { return replacementFace != null ? replacementFace.spacingX : spacingXValue; }
        set
        {
            if (replacementFace != null)
                replacementFace.spacingX = value;
            else if (spacingXValue != value)
            {
                spacingXValue = value;
                NotifyFontChanged();
            }
        }
    }

    public int spacingY
    {
        get { return replacementFace != null ? replacementFace.spacingY : spacingYValue; }
        set
        {
            if (replacementFace != null)
                replacementFace.spacingY = value;
            else if (spacingYValue != value)
            {
                spacingYValue = value;
                NotifyFontChanged();
            }
        }
    }

    public bool isUsable
    {
        get { return isDynamic || (glyphData != null && glyphData.hasGlyphs); }
    }

    public int lineSize
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.lineSize;
            return isDynamic ? dynamicSizeValue : glyphData != null ? glyphData.fontSize : 0;
        }
    }

    public UISpriteAtlas.SpriteEntry atlasSprite
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.atlasSprite;
            if (!spriteResolved)
                resolvedSprite = null;
            if (resolvedSprite == null)
            {
                if (sourceAtlas != null && !string.IsNullOrEmpty(glyphData.atlasSpriteName))
                {
                    resolvedSprite = sourceAtlas.FindEntry(glyphData.atlasSpriteName);
                    if (resolvedSprite == null)
                        resolvedSprite = sourceAtlas.FindEntry(name);
                    spriteResolved = true;
                    if (resolvedSprite == null)
                        glyphData.atlasSpriteName = null;
                }
                InvalidateSymbols();
            }
            return resolvedSprite;
        }
    }

    public UITypeface replacement
    {
        get { return replacementFace; }
        set
        {
            UITypeface r = value == this ? null : value;
            if (r == replacementFace)
                return;
            if (r != null && r.replacementFace == this)
                r.replacementFace = null;
            else if (r != null && r.LeadsTo(this))
            {
                // A longer loop would make every forwarded call recurse without end.
                Debug.LogWarning(string.Format(UIToolkitText.TypefaceCycle, r.name, name));
                return;
            }
            if (replacementFace != null)
                NotifyFontChanged();
            replacementFace = r;
            NotifyFontChanged();
        }
    }

    public bool isDynamic
    {
        get { return dynamicSource != null; }
    }

    public Font dynamicFont
    {
        get { return replacementFace != null ? replacementFace.dynamicFont : dynamicSource; }
        set
        {
            if (replacementFace != null)
            {
                replacementFace.dynamicFont = value;
                return;
            }
            if (dynamicSource == value)
                return;
            if (dynamicSource != null)
                material = null;
            dynamicSource = value;
            NotifyFontChanged();
        }
    }

    public int dynamicSize
    {
        get { return replacementFace != null ? replacementFace.dynamicSize : dynamicSizeValue; }
        set
        {
            if (replacementFace != null)
            {
                replacementFace.dynamicSize = value;
                return;
            }
            int clamped = Mathf.Clamp(value, 4, 128);
            if (dynamicSizeValue != clamped)
            {
                dynamicSizeValue = clamped;
                NotifyFontChanged();
            }
        }
    }

    public FontStyle dynamicStyle
    {
        get { return replacementFace != null ? replacementFace.dynamicStyle : dynamicStyleValue; }
        set
        {
            if (replacementFace != null)
                replacementFace.dynamicStyle = value;
            else if (dynamicStyleValue != value)
            {
                dynamicStyleValue = value;
                NotifyFontChanged();
            }
        }
    }

    public Texture dynamicTexture
    {
        get
        {
            if (replacementFace != null)
                return replacementFace.dynamicTexture;
            return isDynamic && dynamicSource.material != null ? dynamicSource.material.mainTexture : null;
        }
    }

    public float dynamicBaseline
    {
        get { return baselineOffset; }
    }

    public bool LeadsTo(UITypeface other)
    {
        if (other == null)
            return false;
        for (UITypeface f = this; f != null; f = f.replacementFace)
            if (f == other)
                return true;
        return false;
    }

    public static bool AreRelated(UITypeface a, UITypeface b)
    {
        if (a == null || b == null)
            return false;
        if (a.isDynamic && b.isDynamic)
        {
            string[] na = a.dynamicSource.fontNames;
            string[] nb = b.dynamicSource.fontNames;
            if (na != null && nb != null && na.Length > 0 && nb.Length > 0 && na[0] == nb[0])
                return true;
        }
        return a == b || a.LeadsTo(b) || b.LeadsTo(a);
    }

    public void NotifyFontChanged()
    {
        if (replacementFace != null)
            replacementFace.NotifyFontChanged();
        MeasureBaseline();
        resolvedSprite = null;
        foreach (UITextBlock block in UIHelper.FindAllOfType<UITextBlock>())
        {
            if (block.enabled && UIHelper.IsActive(block.gameObject) && AreRelated(this, block.typeface))
            {
                UITypeface same = block.typeface;
                block.typeface = null;
                block.typeface = same;
            }
        }
        InvalidateSymbols();
    }

    void InvalidateSymbols()
    {
        if (symbolList == null)
            return;
        foreach (BMSpriteSymbol symbol in symbolList)
            if (symbol != null)
                symbol.Invalidate();
    }

    public bool MeasureBaseline()
    {
        if (!isDynamic)
            return false;
        dynamicSource.RequestCharactersInTexture(UIToolkitText.BaselineSample, dynamicSizeValue, dynamicStyleValue);
        dynamicSource.GetCharacterInfo('j', out scratchInfo, dynamicSizeValue, dynamicStyleValue);
        float offset = dynamicSizeValue + scratchInfo.vert.y + scratchInfo.vert.height;
        if (offset == baselineOffset)
            return false;
        baselineOffset = offset;
        return true;
    }

    public void OnTextureRebuilt()
    {
        NotifyFontChanged();
    }

    public BMSpriteSymbol FindSymbol(string sequence, bool create)
    {
        foreach (BMSpriteSymbol symbol in symbolList)
            if (symbol.characters == sequence)
                return symbol;
        if (!create)
            return null;
        BMSpriteSymbol added = new BMSpriteSymbol();
        added.characters = sequence;
        symbolList.Add(added);
        return added;
    }

    public void DefineSymbol(string sequence, string spriteName)
    {
        FindSymbol(sequence, true).spriteKey = spriteName;
        NotifyFontChanged();
    }

    public void DeleteSymbol(string sequence)
    {
        BMSpriteSymbol symbol = FindSymbol(sequence, false);
        if (symbol != null)
            symbolList.Remove(symbol);
        NotifyFontChanged();
    }

    public void ChangeSymbolSequence(string sequence, string newSequence)
    {
        BMSpriteSymbol symbol = FindSymbol(sequence, false);
        if (symbol != null)
            symbol.characters = newSequence;
        NotifyFontChanged();
    }

    public bool ReferencesSprite(string spriteName)
    {
        if (string.IsNullOrEmpty(spriteName))
            return false;
        if (spriteName == spriteKey)
            return true;
        foreach (BMSpriteSymbol symbol in symbolList)
            if (spriteName == symbol.spriteKey)
                return true;
        return false;
    }
}
