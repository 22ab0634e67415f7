using OrvunEngine;

// The partly filled geometry: bars and sweeps around a corner, an edge's middle or the centre.
public partial class UIAtlasImage
{
    // Row k is the quarter that part k of one clockwise sweep from the top edge's middle covers: top right,
    // bottom right, bottom left, top left. A part's local x runs from the right edge (the quad maps x to
    // 1 - x), and each range is ordered so that the part's turned pivot corner lands on the centre.
    static readonly float[] FullSweepQuarters = {
        0.5f, 0f, 0f, 0.5f,
        0.5f, 0f, 0.5f, 1f,
        1f, 0.5f, 0.5f, 1f,
        0.5f, 1f, 0f, 0.5f,
    };

    static float Lerp01(float p, float q, float w)
    {
        return p + (q - p) * Mathf.Clamp(w, 0f, 1f);
    }

    public static bool RadialCut(Vector2[] a, Vector2[] t, float f, bool inv)
    {
        if (!(f >= 0.001f))
            return false;
        if (!inv && f > 0.999f)
            return true;
        float ang = Mathf.Clamp(f, 0f, 1f);
        if (!inv)
            ang = 1f - ang;
        ang *= 1.5707964f;
        float s = Mathf.Sin(ang);
        float c = Mathf.Cos(ang);
        if (c < s)
        {
            c /= s;
            s = 1f;
            if (!inv)
            {
                a[0].y = Lerp01(a[2].y, a[0].y, c);
                a[3].y = a[0].y;
                t[0].y = Lerp01(t[2].y, t[0].y, c);
                t[3].y = t[0].y;
            }
        }
        else if (s < c)
        {
            s /= c;
            c = 1f;
            if (inv)
            {
                a[0].x = Lerp01(a[2].x, a[0].x, s);
                a[1].x = a[0].x;
                t[0].x = Lerp01(t[2].x, t[0].x, s);
                t[1].x = t[0].x;
            }
        }
        else
        {
            s = 1f;
            c = 1f;
        }
        if (inv)
        {
            a[1].y = Lerp01(a[2].y, a[0].y, c);
            t[1].y = Lerp01(t[2].y, t[0].y, c);
        }
        else
        {
            a[3].x = Lerp01(a[2].x, a[0].x, s);
            t[3].x = Lerp01(t[2].x, t[0].x, s);
        }
        return true;
    }

    public static void TurnCorners(Vector2[] array, int n)
    {
        for (int step = 0; step < n; ++step)
        {
            Vector2 last = array[3];
            for (int i = 3; i > 0; --i)
                array[i] = new Vector2(array[i - 1].y, array[i - 1].x);
            array[0] = new Vector2(last.y, last.x);
        }
    }

    static Vector2[] UnitCorners()
    {
        return new[] { new Vector2(0f, 0f), new Vector2(0f, 1f), new Vector2(1f, 1f), new Vector2(1f, 0f) };
    }

    void FillPartly(BufferList<Vector3> positions, BufferList<Vector2> texCoords, BufferList<Color32> colors,
                    Color32 c)
    {
        Rect u = outerUV;
        float x0 = 0f, y0 = 0f, x1 = 1f, y1 = -1f;
        float uMin = u.minX, vMin = u.minY, uMax = u.maxX, vMax = u.maxY;
        float f = fillAmount;
        if (fillShape == FillMode.Horizontal)
        {
            if (fillInverted)
            {
                x0 = 1f - f;
                uMin = uMax - (uMax - uMin) * f;
            }
            else
            {
                x1 = f;
                uMax = uMin + (uMax - uMin) * f;
            }
        }
        else if (fillShape == FillMode.Vertical)
        {
            if (fillInverted)
            {
                y1 = -f;
                vMin = vMax - (vMax - vMin) * f;
            }
            else
            {
                y0 = -(1f - f);
                vMax = vMin + (vMax - vMin) * f;
            }
        }
        Vector2[] q = { new Vector2(x1, y0), new Vector2(x1, y1), new Vector2(x0, y1), new Vector2(x0, y0) };
        Vector2[] t = { new Vector2(uMax, vMax), new Vector2(uMax, vMin), new Vector2(uMin, vMin),
                        new Vector2(uMin, vMax) };
        switch (fillShape)
        {
            case FillMode.QuarterSweep:
                if (RadialCut(q, t, f, fillInverted))
                    for (int i = 0; i < 4; ++i)
                        AddVertex(positions, texCoords, colors, q[i], t[i], c);
                return;
            case FillMode.HalfSweep:
                for (int i = 0; i < 2; ++i)
                    EmitSweepPart(positions, texCoords, colors, c, q, t, i, 2);
                return;
            case FillMode.FullSweep:
                for (int k = 0; k < 4; ++k)
                    EmitSweepPart(positions, texCoords, colors, c, q, t, k, 4);
                return;
            default:
                for (int i = 0; i < 4; ++i)
                    AddVertex(positions, texCoords, colors, q[i], t[i], c);
                return;
        }
    }

    // One half (parts 2) or quarter (parts 4) of a sweep, mapped into the quad.
    void EmitSweepPart(BufferList<Vector3> positions, BufferList<Vector2> texCoords, BufferList<Color32> colors,
                       Color32 c, Vector2[] q, Vector2[] t, int i, int parts)
    {
        Vector2[] o = UnitCorners();
        Vector2[] ot = UnitCorners();
        int turns = fillInverted ? i : parts - 1 - i;
        if (turns > 0)
        {
            TurnCorners(o, turns);
            TurnCorners(ot, turns);
        }
        if (parts == 2)
        {
            float from, to;
            if (i == 1)
            {
                from = fillInverted ? 0.5f : 1f;
                to = fillInverted ? 1f : 0.5f;
            }
            else
            {
                from = fillInverted ? 1f : 0.5f;
                to = fillInverted ? 0.5f : 1f;
            }
            for (int e = 1; e <= 2; ++e)
            {
                o[e].y = Lerp01(from, to, o[e].y);
                ot[e].y = Lerp01(from, to, ot[e].y);
            }
        }
        else
        {
            int r = fillInverted ? 3 - i : i;
            float rx0 = FullSweepQuarters[r * 4], rx1 = FullSweepQuarters[r * 4 + 1];
            float ry0 = FullSweepQuarters[r * 4 + 2], ry1 = FullSweepQuarters[r * 4 + 3];
            for (int e = 0; e < 4; ++e)
            {
                o[e] = new Vector2(Lerp01(rx0, rx1, o[e].x), Lerp01(ry0, ry1, o[e].y));
                ot[e] = new Vector2(Lerp01(rx0, rx1, ot[e].x), Lerp01(ry0, ry1, ot[e].y));
            }
        }
        bool odd = i % 2 == 1;
        if (!RadialCut(o, ot, fillAmount * parts - i, !odd))
            return;
        if (fillInverted)
            odd = !odd;
        for (int n = 0; n < 4; ++n)
        {
            int e = odd ? n : 3 - n;
            Vector3 position = new Vector3(Lerp01(q[0].x, q[2].x, o[e].x), Lerp01(q[0].y, q[2].y, o[e].y), 0f);
            Vector2 uv = new Vector2(Lerp01(t[0].x, t[2].x, ot[e].x), Lerp01(t[0].y, t[2].y, ot[e].y));
            AddVertex(positions, texCoords, colors, position, uv, c);
        }
    }
}
