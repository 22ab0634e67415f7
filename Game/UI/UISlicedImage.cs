// An atlas image that always draws as NineSlice.
public class UISlicedImage : UIAtlasImage
{
    public override DrawKind kind
    {
        get { return DrawKind.NineSlice; }
        set { base.kind = value; }
    }
}
