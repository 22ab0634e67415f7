using OrvunEngine;

namespace PhysicsQueryBench
{
// Rays from script against the benchmark's 100 x 100 boxes: straight down onto one box each, and
// along a row through a hundred of them.
public static class Rays
{
    public static int Raycast(int count)
    {
        int hits = 0;
        RaycastHit hit;
        for (int i = 0; i < count; ++i)
            if (Physics.Raycast(new Vector3(i % 100, 10.0f, (i / 100) % 100), Vector3.down, out hit, 100.0f))
                ++hits;
        return hits;
    }

    public static int RaycastAll(int count)
    {
        int hits = 0;
        for (int i = 0; i < count; ++i)
            hits += Physics.RaycastAll(new Vector3(-5.0f, 0.0f, i % 100), Vector3.right, 200.0f).Length;
        return hits;
    }
}
}
