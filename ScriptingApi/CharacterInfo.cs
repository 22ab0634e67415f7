namespace OrvunEngine
{
// One glyph of a font: its picture on the font texture (uv), its quad relative to the pen (vert,
// y growing downward), the pen's advance, and the size and style it was made for (size 0: the
// font's own). Laid out as the engine's record: 52 bytes.
public struct CharacterInfo
{
    public int index;
    public Rect uv;
    public Rect vert;
    public float width;
    public int size;
    public FontStyle style;
    public bool flipped;
}
}
