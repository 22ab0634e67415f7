using System;
using OrvunEngine;

// Pure functions shared by widgets, panels, scrolling, dragging and fonts.
public static class UILayoutMath
{
    public static float Blend(float from, float to, float t)
    {
        return from * (1f - t) + to * t;
    }

    public static int ClampToRange(int index, int count)
    {
        if (index < 0)
            return 0;
        return index < count ? index : count - 1;
    }

    public static int WrapIndex(int index, int count)
    {
        if (count <= 0)
            return 0;
        int wrapped = index % count;
        return wrapped < 0 ? wrapped + count : wrapped;
    }

    public static float NormalizeAngle(float degrees)
    {
        while (degrees > 180f)
            degrees -= 360f;
        while (degrees < -180f)
            degrees += 360f;
        return degrees;
    }

    public static float FractionalPart(float value)
    {
        return value - Mathf.FloorAsInt(value);
    }

    public static int HexDigitValue(char ch)
    {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        return 15;
    }

    public static char HexDigitChar(int value)
    {
        if (value > 15)
            return 'F';
        if (value > 9)
            return (char)('A' + (value - 10));
        return (char)('0' + value);
    }

    public static string FormatHex24(int value)
    {
        return (value & 0xFFFFFF).ToString("X6");
    }

    // Each channel is clamped to a byte so an out-of-range one cannot spill into its neighbour.
    public static int PackColor(Color c)
    {
        return (Channel(c.r) << 24) | (Channel(c.g) << 16) | (Channel(c.b) << 8) | Channel(c.a);
    }

    static int Channel(float value)
    {
        return Mathf.Clamp(Mathf.RoundAsInt(value * 255f), 0, 255);
    }

    public static Color UnpackColor(int value)
    {
        const float toUnit = 0.003921569f;
        return new Color(((value >> 24) & 0xFF) * toUnit, ((value >> 16) & 0xFF) * toUnit,
                         ((value >> 8) & 0xFF) * toUnit, (value & 0xFF) * toUnit);
    }

    public static Color ColorFromHex(int value)
    {
        return UnpackColor(value);
    }

    public static string BitString(int value, int bitCount)
    {
        System.Text.StringBuilder text = new System.Text.StringBuilder(bitCount + 3);
        for (int bit = bitCount - 1; bit >= 0; --bit)
        {
            if (bit == 23 || bit == 15 || bit == 7)
                text.Append(UIToolkitText.BitSeparator);
            text.Append(((value >> bit) & 1) != 0 ? '1' : '0');
        }
        return text.ToString();
    }

    public static Rect PixelRectToUV(Rect rect, int width, int height)
    {
        if (width != 0 && height != 0)
        {
            Rect uv = rect;
            uv.minX = rect.minX / width;
            uv.maxX = rect.maxX / width;
            uv.minY = 1f - rect.maxY / height;
            uv.maxY = 1f - rect.minY / height;
            return uv;
        }
        return rect;
    }

    public static Rect UVRectToPixels(Rect rect, int width, int height, bool round)
    {
        Rect pixels = rect;
        pixels.minX = Snap(rect.minX * width, round);
        pixels.maxX = Snap(rect.maxX * width, round);
        pixels.minY = Snap((1f - rect.maxY) * height, round);
        pixels.maxY = Snap((1f - rect.minY) * height, round);
        return pixels;
    }

    static float Snap(float value, bool round)
    {
        return round ? Mathf.RoundAsInt(value) : value;
    }

    public static Rect RoundRect(Rect rect)
    {
        rect.minX = Mathf.RoundAsInt(rect.minX);
        rect.minY = Mathf.RoundAsInt(rect.minY);
        rect.maxX = Mathf.RoundAsInt(rect.maxX);
        rect.maxY = Mathf.RoundAsInt(rect.maxY);
        return rect;
    }

    public static Rect SnapUVRect(Rect rect, int width, int height)
    {
        return PixelRectToUV(RoundRect(UVRectToPixels(rect, width, height, true)), width, height);
    }

    static bool ShiftsHalfTexel()
    {
        int code = UIToolkitPlatform.platformCode;
        return code == 2 || code == 5 || code == 7 || code == 10;
    }

    public static Vector3 HalfTexelShift(Vector3 pos)
    {
        if (ShiftsHalfTexel())
            return new Vector3(pos.x - 0.5f, pos.y + 0.5f, pos.z);
        return pos;
    }

    public static Vector3 HalfTexelShift(Vector3 pos, Vector3 scale)
    {
        if (ShiftsHalfTexel())
        {
            if (IsEven(scale.x))
                pos.x -= 0.5f;
            if (IsEven(scale.y))
                pos.y += 0.5f;
        }
        return pos;
    }

    static bool IsEven(float scale)
    {
        return Mathf.RoundAsInt(scale) == 2 * Mathf.RoundAsInt(scale * 0.5f);
    }

    public static Vector3[] WidgetWorldCorners(UIWidget widget)
    {
        Rect r = widget.localRect;
        Transform t = widget.ownTransform;
        return new Vector3[] { t.TransformPoint(r.minX, r.minY, 0f), t.TransformPoint(r.minX, r.maxY, 0f),
                               t.TransformPoint(r.maxX, r.maxY, 0f), t.TransformPoint(r.maxX, r.minY, 0f) };
    }

    public static Bounds WorldBoundsOfWidgets(Transform transform)
    {
        UIWidget[] widgets = transform.GetComponentsInSubtree<UIWidget>();
        if (widgets.Length == 0)
            return new Bounds(transform.position, Vector3.zero);
        return BoundsOf(widgets, Matrix4x4.identity);
    }

    public static Bounds LocalBoundsOfWidgets(Transform root, Transform child)
    {
        UIWidget[] widgets = child.GetComponentsInSubtree<UIWidget>();
        if (widgets.Length == 0)
            return new Bounds(Vector3.zero, Vector3.zero);
        return BoundsOf(widgets, root.worldToLocalMatrix);
    }

    public static Bounds LocalBoundsOfWidgets(Transform transform)
    {
        return LocalBoundsOfWidgets(transform, transform);
    }

    static Bounds BoundsOf(UIWidget[] widgets, Matrix4x4 worldToSpace)
    {
        Vector3 min = new Vector3(float.MaxValue, float.MaxValue, float.MaxValue);
        Vector3 max = new Vector3(-float.MaxValue, -float.MaxValue, -float.MaxValue);
        foreach (UIWidget widget in widgets)
            GrowByWidget(widget, Vector4.zero, worldToSpace, ref min, ref max);
        Bounds bounds = new Bounds(min, Vector3.zero);
        bounds.GrowToInclude(max);
        return bounds;
    }

    // The widget's rectangle shrunk by an inset (left, bottom, right, top) in its own units.
    static void GrowByWidget(UIWidget widget, Vector4 inset, Matrix4x4 worldToSpace, ref Vector3 min, ref Vector3 max)
    {
        Vector2 s = widget.contentSize;
        Vector2 p = widget.pivotShift;
        float cx = (p.x + 0.5f) * s.x;
        float cy = (p.y - 0.5f) * s.y;
        Vector2 h = s * 0.5f;
        float x0 = cx - h.x + inset.x;
        float x1 = cx + h.x - inset.z;
        float y0 = cy - h.y + inset.y;
        float y1 = cy + h.y - inset.w;
        Transform t = widget.ownTransform;
        Vector3[] points = { new Vector3(x0, y0, 0f), new Vector3(x0, y1, 0f), new Vector3(x1, y0, 0f),
                             new Vector3(x1, y1, 0f) };
        foreach (Vector3 point in points)
        {
            Vector3 v = worldToSpace.TransformPoint(t.TransformPoint(point));
            min = Vector3.Min(min, v);
            max = Vector3.Max(max, v);
        }
    }

    // A nine-slice image's rectangle inside its slice border, whose pixels the scale divides.
    public static Bounds LocalInnerBoundsOfImage(Transform root, UIAtlasImage image)
    {
        if (image.kind != UIAtlasImage.DrawKind.NineSlice)
            return LocalBoundsOfWidgets(root, image.ownTransform);
        Vector3 scale = image.ownTransform.localScale;
        Vector4 border = image.sliceBorder;
        if (scale.x != 0f)
        {
            border.x /= scale.x;
            border.z /= scale.x;
        }
        if (scale.y != 0f)
        {
            border.y /= scale.y;
            border.w /= scale.y;
        }
        Vector3 min = new Vector3(float.MaxValue, float.MaxValue, float.MaxValue);
        Vector3 max = new Vector3(-float.MaxValue, -float.MaxValue, -float.MaxValue);
        GrowByWidget(image, border, root.worldToLocalMatrix, ref min, ref max);
        Bounds bounds = new Bounds(min, Vector3.zero);
        bounds.GrowToInclude(max);
        return bounds;
    }

    public static Vector2 KeepRectInside(Vector2 rectMin, Vector2 rectMax, Vector2 areaMin, Vector2 areaMax)
    {
        return new Vector2(KeepInside(rectMin.x, rectMax.x, areaMin.x, areaMax.x),
                           KeepInside(rectMin.y, rectMax.y, areaMin.y, areaMax.y));
    }

    static float KeepInside(float rectMin, float rectMax, float areaMin, float areaMax)
    {
        float diff = (rectMax - rectMin) - (areaMax - areaMin);
        if (diff > 0f)
        {
            areaMin -= diff;
            areaMax += diff;
        }
        float offset = 0f;
        if (rectMin < areaMin)
            offset += areaMin - rectMin;
        if (rectMax > areaMax)
            offset -= rectMax - areaMax;
        return offset;
    }

    // Springs simulate whole milliseconds of at most one second, so they behave alike at any frame rate.
    static int SpringSteps(float deltaTime)
    {
        return Mathf.RoundAsInt(Mathf.Min(deltaTime, 1f) * 1000f);
    }

    public static float SpringFactor(float strength, float deltaTime)
    {
        int n = SpringSteps(deltaTime);
        float step = 0.001f * strength;
        float f = 0f;
        for (int i = 0; i < n; ++i)
            f = Mathf.Lerp(f, 1f, step);
        return f;
    }

    public static float SpringApproach(float from, float to, float strength, float deltaTime)
    {
        int n = SpringSteps(deltaTime);
        float step = 0.001f * strength;
        for (int i = 0; i < n; ++i)
            from = Mathf.Lerp(from, to, step);
        return from;
    }

    public static Vector2 SpringApproach(Vector2 from, Vector2 to, float strength, float deltaTime)
    {
        return Vector2.Lerp(from, to, SpringFactor(strength, deltaTime));
    }

    public static Vector3 SpringApproach(Vector3 from, Vector3 to, float strength, float deltaTime)
    {
        return Vector3.Lerp(from, to, SpringFactor(strength, deltaTime));
    }

    public static Quaternion SpringApproach(Quaternion from, Quaternion to, float strength, float deltaTime)
    {
        return Quaternion.Slerp(from, to, SpringFactor(strength, deltaTime));
    }

    public static Vector3 SpringDecay(ref Vector3 velocity, float strength, float deltaTime)
    {
        int n = SpringSteps(deltaTime);
        float damping = 1f - strength * 0.001f;
        Vector3 offset = Vector3.zero;
        for (int i = 0; i < n; ++i)
        {
            offset += velocity * 0.06f;
            velocity *= damping;
        }
        return offset;
    }

    public static Vector2 SpringDecay(ref Vector2 velocity, float strength, float deltaTime)
    {
        Vector3 v = velocity;
        Vector3 offset = SpringDecay(ref v, strength, deltaTime);
        velocity = v;
        return offset;
    }

    public static float TurnTowards(float from, float to, float maxStep)
    {
        float d = NormalizeAngle(to - from);
        if (Mathf.Abs(d) > maxStep)
            d = maxStep * Mathf.Sign(d);
        return from + d;
    }

    public static float DistanceToSegment(Vector2 point, Vector2 a, Vector2 b)
    {
        Vector2 ab = b - a;
        float l2 = Vector2.Dot(ab, ab);
        if (l2 == 0f)
            return Vector2.Distance(point, a);
        float t = Vector2.Dot(point - a, ab) / l2;
        if (t < 0f)
            return Vector2.Distance(point, a);
        if (t > 1f)
            return Vector2.Distance(point, b);
        return Vector2.Distance(point, a + t * ab);
    }

    public static float ScreenDistanceToQuad(Vector2[] corners, Vector2 point)
    {
        bool inside = false;
        int j = 4;
        for (int i = 0; i < 5; ++i)
        {
            Vector2 first = corners[WrapIndex(i, 4)];
            Vector2 second = corners[WrapIndex(j, 4)];
            if ((first.y > point.y) != (second.y > point.y) &&
                point.x < (second.x - first.x) * (point.y - first.y) / (second.y - first.y) + first.x)
                inside = !inside;
            j = i;
        }
        if (inside)
            return 0f;
        float dist = -1f;
        for (int i = 0; i < 4; ++i)
        {
            float d = DistanceToSegment(point, corners[i], corners[WrapIndex(i + 1, 4)]);
            if (d < dist || dist < 0f)
                dist = d;
        }
        return dist;
    }

    public static float ScreenDistanceToWidget(Vector3[] worldCorners, Vector2 point, Camera camera)
    {
        Vector2[] screen = new Vector2[4];
        for (int i = 0; i < 4; ++i)
        {
            Vector3 p = camera.WorldToScreenPoint(worldCorners[i]);
            screen[i] = new Vector2(p.x, p.y);
        }
        return ScreenDistanceToQuad(screen, point);
    }
}
