namespace OrvunEngine
{
// How clips, states and curves go on outside their range. Curves know three behaviours: Loop
// repeats, PingPong goes back and forth, anything else clamps (and reads back as HoldEnd).
public enum WrapMode
{
    Default = 0,
    Once = 1,
    Loop = 2,
    PingPong = 4,
    HoldEnd = 8,
}
}
