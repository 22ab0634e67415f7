using OrvunEngine;

namespace Physics2DQueryBench
{
// 2D queries from script against the benchmark's 1,000 boxes, into arrays made once: a ray along
// each row, first hit only, and a circle of radius 5 over each row's middle.
public static class Queries
{
    static readonly RaycastHit2D[] s_Hits = new RaycastHit2D[1];
    static readonly Collider2D[] s_Colliders = new Collider2D[64];

    static float RowY(int row)
    {
        return 1.5f * row + 0.2f;
    }

    public static int RaycastNonAlloc(int rows)
    {
        int hits = 0;
        for (int row = 0; row < rows; ++row)
            hits += Physics2D.RaycastNonAlloc(new Vector2(-2, RowY(row)), new Vector2(1, 0), s_Hits,
                                              float.PositiveInfinity, -1);
        return hits;
    }

    public static int OverlapCircleNonAlloc(int rows)
    {
        int found = 0;
        for (int row = 0; row < rows; ++row)
            found += Physics2D.OverlapCircleNonAlloc(new Vector2(30, RowY(row)), 5, s_Colliders, -1);
        return found;
    }
}
}
