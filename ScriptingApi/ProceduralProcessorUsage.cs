namespace OrvunEngine
{
// How many cores the procedural worker may use, and at which priority.
public enum ProceduralProcessorUsage
{
    Unsupported = 0,
    One = 1,
    Half = 2,
    All = 3,
}
}
