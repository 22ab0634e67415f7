using System.Collections.Generic;
using OrvunEngine;

// A sprite sheet: one material whose main texture packs named sprites. A replacement atlas answers
// every query and setting instead of this one.
public class UISpriteAtlas : MonoBehaviour
{
    public enum CoordinateMode
    {
        Pixels = 0,
        TextureCoordinates = 1,
    }

    [System.Serializable]
    public class SpriteEntry
    {
        public string name = "";
        public Rect outerRect = new Rect(0f, 0f, 1f, 1f);
        public Rect innerRect = new Rect(0f, 0f, 1f, 1f);
        public float padLeft;
        public float padRight;
        public float padTop;
        public float padBottom;

        public bool isPadded
        {
            get { return padLeft != 0f || padRight != 0f || padTop != 0f || padBottom != 0f; }
        }
    }

    public Material material;
    public List<SpriteEntry> sprites = new List<SpriteEntry>();
    public CoordinateMode coordinates = CoordinateMode.Pixels;
    public float pixelSize = 1f;
    public UISpriteAtlas replacement;
    [System.NonSerialized] int alphaMode = -1;

    public Material sheetMaterial
    {
        get { return replacement != null ? replacement.sheetMaterial : material; }
        set
        {
            if (replacement != null)
            {
                replacement.sheetMaterial = value;
                return;
            }
            if (material == null)
            {
                // Asked again of the new material's shader, so a first premultiplied material is not taken as plain.
                alphaMode = -1;
                material = value;
                return;
            }
            NotifyAtlasChanged();
            alphaMode = -1;
            material = value;
            NotifyAtlasChanged();
        }
    }

    public bool usesPremultipliedAlpha
    {
        get
        {
            if (replacement != null)
                return replacement.usesPremultipliedAlpha;
            if (alphaMode == -1)
                alphaMode = NamesPremultipliedShader(material) ? 1 : 0;
            return alphaMode == 1;
        }
    }

    internal static bool NamesPremultipliedShader(Material m)
    {
        return m != null && m.shader != null && m.shader.name != null &&
               m.shader.name.Contains(UIToolkitText.PremultipliedMarker);
    }

    public List<SpriteEntry> entries
    {
        get { return replacement != null ? replacement.entries : sprites; }
        set
        {
            if (replacement != null)
                replacement.entries = value;
            else
                sprites = value;
        }
    }

    public Texture sheetTexture
    {
        get
        {
            if (replacement != null)
                return replacement.sheetTexture;
            return material != null ? material.mainTexture : null;
        }
    }

    public CoordinateMode coordinateMode
    {
        get { return replacement != null ? replacement.coordinateMode : coordinates; }
        set
        {
            if (replacement != null)
            {
                replacement.coordinateMode = value;
                return;
            }
            if (coordinates == value)
                return;
            Texture tex = material != null ? material.mainTexture : null;
            if (tex == null)
            {
                Debug.LogError(string.Format(UIToolkitText.AtlasWithoutTexture, name));
                return;
            }
            coordinates = value;
            foreach (SpriteEntry sprite in sprites)
            {
                if (value == CoordinateMode.TextureCoordinates)
                {
                    sprite.outerRect = UILayoutMath.PixelRectToUV(sprite.outerRect, tex.width, tex.height);
                    sprite.innerRect = UILayoutMath.PixelRectToUV(sprite.innerRect, tex.width, tex.height);
                }
                else
                {
                    sprite.outerRect = UILayoutMath.UVRectToPixels(sprite.outerRect, tex.width, tex.height, true);
                    sprite.innerRect = UILayoutMath.UVRectToPixels(sprite.innerRect, tex.width, tex.height, true);
                }
            }
        }
    }

    public float pixelScale
    {
        get { return replacement != null ? replacement.pixelScale : pixelSize; }
        set
        {
            if (replacement != null)
            {
                replacement.pixelScale = value;
                return;
            }
            float clamped = Mathf.Clamp(value, 0.25f, 4f);
            if (pixelSize == clamped)
                return;
            pixelSize = clamped;
            NotifyAtlasChanged();
        }
    }

    public UISpriteAtlas redirect
    {
        get { return replacement; }
        set
        {
            UISpriteAtlas r = value == this ? null : value;
            if (r == replacement)
                return;
            if (r != null && r.replacement == this)
                r.replacement = null;
            else if (r != null && r.LeadsTo(this))
            {
                // A longer loop would make every forwarded call recurse without end.
                Debug.LogWarning(string.Format(UIToolkitText.AtlasCycle, r.name, name));
                return;
            }
            if (replacement != null)
                NotifyAtlasChanged();
            replacement = r;
            NotifyAtlasChanged();
        }
    }

    public SpriteEntry FindEntry(string spriteName)
    {
        if (replacement != null)
            return replacement.FindEntry(spriteName);
        if (string.IsNullOrEmpty(spriteName))
            return null;
        foreach (SpriteEntry sprite in sprites)
            if (!string.IsNullOrEmpty(sprite.name) && sprite.name == spriteName)
                return sprite;
        return null;
    }

    public List<string> ListEntryNames()
    {
        if (replacement != null)
            return replacement.ListEntryNames();
        List<string> names = new List<string>();
        foreach (SpriteEntry sprite in sprites)
            if (!string.IsNullOrEmpty(sprite.name))
                names.Add(sprite.name);
        return names;
    }

    public List<string> ListEntryNames(string match)
    {
        if (replacement != null)
            return replacement.ListEntryNames(match);
        if (string.IsNullOrEmpty(match))
            return ListEntryNames();
        List<string> names = new List<string>();
        foreach (SpriteEntry sprite in sprites)
        {
            if (!string.IsNullOrEmpty(sprite.name) &&
                string.Equals(match, sprite.name, System.StringComparison.OrdinalIgnoreCase))
            {
                names.Add(sprite.name);
                return names;
            }
        }
        string[] keywords = match.Split(new[] { ' ' }, System.StringSplitOptions.RemoveEmptyEntries);
        for (int i = 0; i < keywords.Length; ++i)
            keywords[i] = keywords[i].ToLowerInvariant();
        foreach (SpriteEntry sprite in sprites)
        {
            if (string.IsNullOrEmpty(sprite.name))
                continue;
            string lower = sprite.name.ToLowerInvariant();
            bool all = true;
            foreach (string keyword in keywords)
                all &= lower.Contains(keyword);
            if (all)
                names.Add(sprite.name);
        }
        return names;
    }

    public bool LeadsTo(UISpriteAtlas atlas)
    {
        for (UISpriteAtlas a = this; a != null; a = a.replacement)
        {
            if (atlas == null)
                return false;
            if (a == atlas)
                return true;
        }
        return false;
    }

    public static bool AreLinked(UISpriteAtlas a, UISpriteAtlas b)
    {
        if (a == null || b == null)
            return false;
        return a == b || a.LeadsTo(b) || b.LeadsTo(a);
    }

    // Every widget and typeface drawing from this atlas or one linked to it reloads its sprites.
    public void NotifyAtlasChanged()
    {
        if (replacement != null)
            replacement.NotifyAtlasChanged();
        foreach (UIAtlasImage image in UIHelper.FindAllOfType<UIAtlasImage>())
        {
            if (AreLinked(this, image.atlas))
            {
                UISpriteAtlas same = image.atlas;
                image.atlas = null;
                image.atlas = same;
            }
        }
        foreach (UITypeface typeface in Resources.FindObjectsOfTypeAll<UITypeface>())
        {
            if (AreLinked(this, typeface.atlas))
            {
                UISpriteAtlas same = typeface.atlas;
                typeface.atlas = null;
                typeface.atlas = same;
            }
        }
        foreach (UITextBlock block in UIHelper.FindAllOfType<UITextBlock>())
        {
            if (block.typeface != null && AreLinked(this, block.typeface.atlas))
            {
                UITypeface same = block.typeface;
                block.typeface = null;
                block.typeface = same;
            }
        }
    }
}
