using OrvunEngine;

// A character sequence drawn as an atlas sprite, measured like a glyph.
[System.Serializable]
public class BMSpriteSymbol
{
    public string characters;
    public string spriteKey;
    [System.NonSerialized] UISpriteAtlas.SpriteEntry sprite;
    [System.NonSerialized] bool validated;
    [System.NonSerialized] int cachedLength;
    [System.NonSerialized] string countedCharacters;
    [System.NonSerialized] int placedX;
    [System.NonSerialized] int placedY;
    [System.NonSerialized] int drawnWidth;
    [System.NonSerialized] int drawnHeight;
    [System.NonSerialized] int penAdvance;
    [System.NonSerialized] Rect area;

    // Counted again whenever the sequence changes, so a shorter one is never read past its end.
    public int characterCount
    {
        get
        {
            if (!ReferenceEquals(countedCharacters, characters))
            {
                countedCharacters = characters;
                cachedLength = characters != null ? characters.Length : 0;
            }
            return cachedLength;
        }
    }

    public int offsetX
    {
        get { return placedX; }
    }

    public int offsetY
    {
        get { return placedY; }
    }

    public int width
    {
        get { return drawnWidth; }
    }

    public int height
    {
        get { return drawnHeight; }
    }

    public int advance
    {
        get { return penAdvance; }
    }

    public Rect textureArea
    {
        get { return area; }
    }

    public void Invalidate()
    {
        validated = false;
    }

    public bool Resolve(UISpriteAtlas atlas)
    {
        if (atlas == null)
            return false;
        if (!validated)
        {
            if (string.IsNullOrEmpty(spriteKey))
                return false;
            sprite = atlas.FindEntry(spriteKey);
            if (sprite != null)
            {
                Texture tex = atlas.sheetTexture;
                if (tex == null)
                    sprite = null;
                else
                    Measure(atlas, tex);
            }
        }
        return sprite != null;
    }

    void Measure(UISpriteAtlas atlas, Texture tex)
    {
        Rect o = sprite.outerRect;
        if (atlas.coordinateMode == UISpriteAtlas.CoordinateMode.Pixels)
            area = UILayoutMath.PixelRectToUV(o, tex.width, tex.height);
        else
        {
            area = o;
            o = UILayoutMath.UVRectToPixels(o, tex.width, tex.height, true);
        }
        placedX = Mathf.RoundAsInt(sprite.padLeft * o.width);
        placedY = Mathf.RoundAsInt(sprite.padTop * o.height);
        drawnWidth = Mathf.RoundAsInt(o.width);
        drawnHeight = Mathf.RoundAsInt(o.height);
        penAdvance = Mathf.RoundAsInt(o.width + (sprite.padRight + sprite.padLeft) * o.width);
        validated = true;
    }
}
