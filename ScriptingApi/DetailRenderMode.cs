namespace OrvunEngine
{
// How a terrain draws a detail kind.
public enum DetailRenderMode
{
    GrassBillboard = 0,
    VertexLit = 1,
    Grass = 2,
}
}
