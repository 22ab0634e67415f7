using System.Collections.Generic;
using OrvunEngine;

// A bitmap font's glyph table and its global metrics, stored with the typeface that uses it.
[System.Serializable]
public class BMGlyphSet
{
    public int fontSize;
    public int baseLine;
    public int textureWidth;
    public int textureHeight;
    public string atlasSpriteName;
    public List<BMGlyph> glyphs = new List<BMGlyph>();
    [System.NonSerialized] Dictionary<int, BMGlyph> lookup = new Dictionary<int, BMGlyph>();
    [System.NonSerialized] string ownerName;

    public bool hasGlyphs
    {
        get { return glyphs != null && glyphs.Count > 0; }
    }

    public int glyphTotal
    {
        get { return hasGlyphs ? glyphs.Count : 0; }
    }

    // Named in the duplicate-code warning.
    public string owner
    {
        set { ownerName = value; }
    }

    public BMGlyph FindGlyph(int code)
    {
        return FindGlyph(code, false);
    }

    public BMGlyph FindGlyph(int code, bool createIfMissing)
    {
        if (lookup == null)
            lookup = new Dictionary<int, BMGlyph>();
        if (glyphs == null)
            glyphs = new List<BMGlyph>();
        if (lookup.Count == 0)
            FillLookup();
        BMGlyph glyph;
        if (lookup.TryGetValue(code, out glyph))
            return glyph;
        if (!createIfMissing)
            return null;
        glyph = new BMGlyph();
        glyph.code = code;
        glyphs.Add(glyph);
        lookup[code] = glyph;
        return glyph;
    }

    // Stored content may repeat a code: the first glyph wins and one warning names the typeface.
    void FillLookup()
    {
        bool warned = false;
        foreach (BMGlyph glyph in glyphs)
        {
            if (glyph == null)
                continue;
            if (!lookup.ContainsKey(glyph.code))
                lookup.Add(glyph.code, glyph);
            else if (!warned)
            {
                warned = true;
                Debug.LogWarning(string.Format(UIToolkitText.DuplicateGlyph, glyph.code, ownerName ?? ""));
            }
        }
    }

    public void RemoveAll()
    {
        if (lookup != null)
            lookup.Clear();
        if (glyphs != null)
            glyphs.Clear();
    }

    public void ClipTo(int xMin, int yMin, int xMax, int yMax)
    {
        if (glyphs == null)
            return;
        foreach (BMGlyph glyph in glyphs)
            if (glyph != null)
                glyph.ClipTo(xMin, yMin, xMax, yMax);
    }
}
