namespace OrvunEngine
{
// A collider with a terrain's heights; its terrain-data members come with the terrain.
public class TerrainCollider : Collider
{
    public TerrainCollider()
    {
    }
}
}
