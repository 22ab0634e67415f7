using System;

namespace OrvunEngine
{
// A colour of four floats laid out like the engine's ColorRGBA. Nothing clamps the channels.
public struct Color
{
    public float r;
    public float g;
    public float b;
    public float a;

    public Color(float r, float g, float b, float a)
    {
        this.r = r;
        this.g = g;
        this.b = b;
        this.a = a;
    }

    public Color(float r, float g, float b)
    {
        this.r = r;
        this.g = g;
        this.b = b;
        a = 1f;
    }

    public float this[int index]
    {
        get
        {
            switch (index)
            {
                case 0: return r;
                case 1: return g;
                case 2: return b;
                case 3: return a;
                default: throw new IndexOutOfRangeException("Invalid Color index!");
            }
        }
        set
        {
            switch (index)
            {
                case 0: r = value; break;
                case 1: g = value; break;
                case 2: b = value; break;
                case 3: a = value; break;
                default: throw new IndexOutOfRangeException("Invalid Color index!");
            }
        }
    }

    public static Color red { get { return new Color(1f, 0f, 0f, 1f); } }
    public static Color green { get { return new Color(0f, 1f, 0f, 1f); } }
    public static Color blue { get { return new Color(0f, 0f, 1f, 1f); } }
    public static Color white { get { return new Color(1f, 1f, 1f, 1f); } }
    public static Color black { get { return new Color(0f, 0f, 0f, 1f); } }
    // 235/255 and 4/255: the engine's yellow is not (1, 1, 0).
    public static Color yellow { get { return new Color(1f, 0.921568632f, 0.0156862754f, 1f); } }
    public static Color cyan { get { return new Color(0f, 1f, 1f, 1f); } }
    public static Color magenta { get { return new Color(1f, 0f, 1f, 1f); } }
    public static Color gray { get { return new Color(0.5f, 0.5f, 0.5f, 1f); } }
    public static Color grey { get { return new Color(0.5f, 0.5f, 0.5f, 1f); } }
    public static Color clear { get { return new Color(0f, 0f, 0f, 0f); } }

    // Luma of the three colour channels; alpha is ignored.
    public float grayscale
    {
        get { return (float)(0.299f * (double)r + 0.587f * (double)g + 0.114f * (double)b); }
    }

    public Color linear
    {
        get
        {
            return new Color(Mathf.GammaToLinearSpace(r), Mathf.GammaToLinearSpace(g), Mathf.GammaToLinearSpace(b), a);
        }
    }

    public Color gamma
    {
        get
        {
            return new Color(Mathf.LinearToGammaSpace(r), Mathf.LinearToGammaSpace(g), Mathf.LinearToGammaSpace(b), a);
        }
    }

    public Color MultiplyRGB(float multiplier) { return new Color(r * multiplier, g * multiplier, b * multiplier, a); }

    public Color MultiplyRGB(Color multiplier)
    {
        return new Color(r * multiplier.r, g * multiplier.g, b * multiplier.b, a);
    }

    public Color MultiplyAlpha(float multiplier) { return new Color(r, g, b, a * multiplier); }

    public static Color Lerp(Color a, Color b, float t)
    {
        t = Mathf.ClampToUnitRange(t);
        return new Color((float)(a.r + ((double)b.r - a.r) * t), (float)(a.g + ((double)b.g - a.g) * t),
                         (float)(a.b + ((double)b.b - a.b) * t), (float)(a.a + ((double)b.a - a.a) * t));
    }

    public static Color operator +(Color a, Color b) { return new Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a); }
    public static Color operator -(Color a, Color b) { return new Color(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a); }
    public static Color operator *(Color a, Color b) { return new Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
    public static Color operator *(Color a, float f) { return new Color(a.r * f, a.g * f, a.b * f, a.a * f); }
    public static Color operator *(float f, Color a) { return new Color(a.r * f, a.g * f, a.b * f, a.a * f); }
    public static Color operator /(Color a, float f) { return new Color(a.r / f, a.g / f, a.b / f, a.a / f); }

    public static bool operator ==(Color a, Color b) { return (Vector4)a == (Vector4)b; }
    public static bool operator !=(Color a, Color b) { return (Vector4)a != (Vector4)b; }

    public static implicit operator Vector4(Color c) { return new Vector4(c.r, c.g, c.b, c.a); }
    public static implicit operator Color(Vector4 v) { return new Color(v.x, v.y, v.z, v.w); }

    public override bool Equals(object other)
    {
        if (!(other is Color))
            return false;
        Color c = (Color)other;
        return r.Equals(c.r) && g.Equals(c.g) && b.Equals(c.b) && a.Equals(c.a);
    }

    public override int GetHashCode()
    {
        return ((Vector4)this).GetHashCode();
    }

    public override string ToString()
    {
        return OrvunString.Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", r, g, b, a);
    }

    public string ToString(string format)
    {
        return OrvunString.Format(Color32.kTextPattern, r.ToString(format), g.ToString(format), b.ToString(format),
                                  a.ToString(format));
    }
}
}
