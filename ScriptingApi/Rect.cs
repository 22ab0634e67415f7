namespace OrvunEngine
{
// An axis-aligned rectangle laid out like the engine's Rectf: it spans (x, y) to (x + width,
// y + height). Width and height may be negative; only the members that take allowNegativeSize and
// WithOrderedEdges treat that case specially.
public struct Rect
{
    float m_X;
    float m_Y;
    float m_Width;
    float m_Height;

    public Rect(float x, float y, float width, float height)
    {
        m_X = x;
        m_Y = y;
        m_Width = width;
        m_Height = height;
    }

    public Rect(Rect source)
    {
        m_X = source.m_X;
        m_Y = source.m_Y;
        m_Width = source.m_Width;
        m_Height = source.m_Height;
    }

    public static Rect FromMinMax(float xmin, float ymin, float xmax, float ymax)
    {
        return new Rect(xmin, ymin, xmax - xmin, ymax - ymin);
    }

    public void Set(float x, float y, float width, float height)
    {
        m_X = x;
        m_Y = y;
        m_Width = width;
        m_Height = height;
    }

    public float x { get { return m_X; } set { m_X = value; } }
    public float y { get { return m_Y; } set { m_Y = value; } }
    public float width { get { return m_Width; } set { m_Width = value; } }
    public float height { get { return m_Height; } set { m_Height = value; } }

    public Vector2 center
    {
        get { return new Vector2(m_X + m_Width / 2f, m_Y + m_Height / 2f); }
        set
        {
            m_X = value.x - m_Width / 2f;
            m_Y = value.y - m_Height / 2f;
        }
    }

    public float left { get { return m_X; } }
    public float top { get { return m_Y; } }
    public float right { get { return m_X + m_Width; } }
    public float bottom { get { return m_Y + m_Height; } }

    // Moving the minimum edge keeps the maximum edge where it was.
    public float minX
    {
        get { return m_X; }
        set
        {
            float oldMax = maxX;
            m_X = value;
            m_Width = oldMax - m_X;
        }
    }

    public float minY
    {
        get { return m_Y; }
        set
        {
            float oldMax = maxY;
            m_Y = value;
            m_Height = oldMax - m_Y;
        }
    }

    public float maxX { get { return m_Width + m_X; } set { m_Width = value - m_X; } }
    public float maxY { get { return m_Height + m_Y; } set { m_Height = value - m_Y; } }

    // The minimum edges are inside, the maximum edges outside; a negative size contains nothing.
    public bool Contains(Vector2 point)
    {
        return point.x >= minX && point.x < maxX && point.y >= minY && point.y < maxY;
    }

    public bool Contains(Vector3 point)
    {
        return point.x >= minX && point.x < maxX && point.y >= minY && point.y < maxY;
    }

    // With allowNegativeSize, the edge at x (and y) stays inside and the opposite edge outside
    // whatever the sign of the size.
    public bool Contains(Vector3 point, bool allowNegativeSize)
    {
        if (!allowNegativeSize)
            return Contains(point);
        bool xAxis = (width < 0f && point.x <= minX && point.x > maxX) ||
                     (width >= 0f && point.x >= minX && point.x < maxX);
        return xAxis && ((height < 0f && point.y <= minY && point.y > maxY) ||
                         (height >= 0f && point.y >= minY && point.y < maxY));
    }

    // The same area with sizes that are not negative.
    public static Rect WithOrderedEdges(Rect r)
    {
        if (r.maxX < r.minX)
        {
            float oldMin = r.minX;
            r.minX = r.maxX;
            r.maxX = oldMin;
        }
        if (r.maxY < r.minY)
        {
            float oldMin = r.minY;
            r.minY = r.maxY;
            r.maxY = oldMin;
        }
        return r;
    }

    // Strict: rectangles that only share an edge do not overlap.
    public bool Overlaps(Rect other)
    {
        return other.maxX > minX && other.minX < maxX && other.maxY > minY && other.minY < maxY;
    }

    public bool Overlaps(Rect other, bool allowNegativeSize)
    {
        Rect self = this;
        if (allowNegativeSize)
        {
            self = WithOrderedEdges(self);
            other = WithOrderedEdges(other);
        }
        return self.Overlaps(other);
    }

    // Plain float comparison: NaN is unequal to everything.
    public static bool operator ==(Rect a, Rect b)
    {
        return a.m_X == b.m_X && a.m_Y == b.m_Y && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
    }

    public static bool operator !=(Rect a, Rect b)
    {
        return a.m_X != b.m_X || a.m_Y != b.m_Y || a.m_Width != b.m_Width || a.m_Height != b.m_Height;
    }

    public override bool Equals(object other)
    {
        if (!(other is Rect))
            return false;
        Rect r = (Rect)other;
        return m_X.Equals(r.m_X) && m_Y.Equals(r.m_Y) && m_Width.Equals(r.m_Width) && m_Height.Equals(r.m_Height);
    }

    // Width takes the place a second component takes in the vector hashes.
    public override int GetHashCode()
    {
        return FloatHash.Of(m_X) ^ (FloatHash.Of(m_Width) << 2) ^ (FloatHash.Of(m_Y) >> 2) ^
               (FloatHash.Of(m_Height) >> 1);
    }

    public override string ToString()
    {
        return OrvunString.Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", m_X, m_Y, m_Width, m_Height);
    }

    public string ToString(string format)
    {
        return OrvunString.Format("(x:{0}, y:{1}, width:{2}, height:{3})", m_X.ToString(format), m_Y.ToString(format),
                                  m_Width.ToString(format), m_Height.ToString(format));
    }
}
}
