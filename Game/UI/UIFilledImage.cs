// An atlas image that always draws as Filled.
public class UIFilledImage : UIAtlasImage
{
    public override DrawKind kind
    {
        get { return DrawKind.Filled; }
        set { base.kind = value; }
    }
}
