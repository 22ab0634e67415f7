using OrvunEngine;

namespace Sample
{
// The menu's simplest widget: one quad of its tint, faded by its panel's alpha.
public class SampleQuad : UIWidget
{
    static readonly Vector3[] corners = { new Vector3(1f, 0f, 0f), new Vector3(1f, -1f, 0f), new Vector3(0f, -1f, 0f),
                                          new Vector3(0f, 0f, 0f) };

    // The material comes from the description (or the test) and stays through disabling.
    public override bool retainsMaterial
    {
        get { return true; }
    }

    public override void FillGeometry(BufferList<Vector3> positions, BufferList<Vector2> texCoords,
                                      BufferList<Color32> colors)
    {
        Color c = tint;
        c.a = effectiveAlpha;
        Color32 packed = c;
        foreach (Vector3 corner in corners)
        {
            positions.Add(corner);
            texCoords.Add(new Vector2(corner.x, 1f + corner.y));
            colors.Add(packed);
        }
    }
}
}
