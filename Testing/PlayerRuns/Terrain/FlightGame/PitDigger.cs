using OrvunEngine;

namespace TerrainFlight
{
// Digs a square pit with a flat floor into its terrain at a frame, then lets a held crate fall
// into it, and later logs where both crates rest over the ground beneath them.
public class PitDigger : MonoBehaviour
{
    public int digFrame = 60;
    public int logFrame = 290;
    // The pit's middle in heightmap samples, its half side in samples and its depth in metres.
    public int centreX = 128;
    public int centreY = 128;
    public int halfSide = 4;
    public float depth = 3.0f;
    public Rigidbody groundCrate;
    public Rigidbody pitCrate;

    void Update()
    {
        Terrain terrain = GetComponent<Terrain>();
        if (Time.frameCount == digFrame)
            Dig(terrain);
        if (Time.frameCount == logFrame)
        {
            LogRest(terrain, groundCrate);
            LogRest(terrain, pitCrate);
        }
    }

    void Dig(Terrain terrain)
    {
        TerrainData data = terrain.terrainData;
        int side = 2 * halfSide + 1;
        float[,] heights = data.GetHeights(centreX - halfSide, centreY - halfSide, side, side);
        float lowest = 1.0f;
        foreach (float height in heights)
            lowest = Mathf.Min(lowest, height);
        float floor = lowest - depth / data.size.y;
        // The outer ring stays: the walls slope from it down to the floor.
        for (int y = 1; y < side - 1; ++y)
            for (int x = 1; x < side - 1; ++x)
                heights[y, x] = floor;
        data.SetHeights(centreX - halfSide, centreY - halfSide, heights);
        Vector3 middle = terrain.GetPosition() +
                         new Vector3(centreX * data.size.x / (data.heightmapResolution - 1), 0,
                                     centreY * data.size.z / (data.heightmapResolution - 1));
        middle.y = terrain.SampleHeight(middle) + terrain.GetPosition().y;
        Debug.Log("pit: dug at frame " + Time.frameCount + ", floor at " + middle.y.ToString("F3") + " under " +
                  middle.x.ToString("F3") + " " + middle.z.ToString("F3"));
        pitCrate.position = middle + new Vector3(0, 4, 0);
        pitCrate.isKinematic = false;
    }

    static void LogRest(Terrain terrain, Rigidbody crate)
    {
        Vector3 at = crate.position;
        float ground = terrain.SampleHeight(at) + terrain.GetPosition().y;
        Debug.Log("crate: " + crate.name + " rests at " + at.x.ToString("F3") + " " + at.y.ToString("F3") + " " +
                  at.z.ToString("F3") + " over ground at " + ground.ToString("F3") +
                  (crate.IsSleeping() ? ", asleep" : ", awake"));
    }
}
}
