namespace OrvunEngine
{
// The mesh Sprite.Create builds: the whole rectangle, or a mesh around the opaque pixels.
public enum SpriteMeshType
{
    FullRect = 0,
    Tight = 1,
}
}
