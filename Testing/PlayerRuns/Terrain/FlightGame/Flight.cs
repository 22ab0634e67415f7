using OrvunEngine;

namespace TerrainFlight
{
// Flies its camera along a path over the active terrain, the same distance every frame, at the
// path's height over the ground, heading along the path and looking a little down.
public class Flight : MonoBehaviour
{
    // x and z of each point of the path; y its height over the ground.
    public Vector3[] points;
    public float metresPerFrame = 1.0f;
    public float pitch = 8.0f;

    void Update()
    {
        if (points == null || points.Length < 2)
            return;
        float along = metresPerFrame * Time.frameCount;
        int segment = 0;
        float length = Flat(points[1] - points[0]).magnitude;
        while (along > length && segment + 2 < points.Length)
        {
            along -= length;
            ++segment;
            length = Flat(points[segment + 1] - points[segment]).magnitude;
        }
        Vector3 from = points[segment], to = points[segment + 1];
        Vector3 at = Vector3.Lerp(from, to, Mathf.ClampToUnitRange(along / length));
        Vector3 ground = new Vector3(at.x, 0, at.z);
        ground.y = Terrain.activeTerrain.SampleHeight(ground) + at.y;
        transform.position = ground;
        Vector3 heading = Flat(to - from);
        transform.rotation = Quaternion.LookRotation(heading) * Quaternion.AngleAxis(pitch, Vector3.right);
    }

    static Vector3 Flat(Vector3 v)
    {
        return new Vector3(v.x, 0, v.z);
    }
}
}
