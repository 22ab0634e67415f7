// An atlas image that always draws as Tiled.
public class UITiledImage : UISlicedImage
{
    public override DrawKind kind
    {
        get { return DrawKind.Tiled; }
        set { base.kind = value; }
    }
}
