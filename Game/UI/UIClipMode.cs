// How a panel clips its widgets.
public enum UIClipMode
{
    None = 0,
    HardEdge = 1,
    AlphaClip = 2,
    SoftEdge = 3,
}
