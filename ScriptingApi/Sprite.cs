using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A region of a texture with a pivot and the mesh that draws it.
public sealed class Sprite : Object
{
    public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits, uint extrude,
                                SpriteMeshType meshType)
    {
        return INTERNAL_CALL_Create(texture, ref rect, ref pivot, pixelsToUnits, extrude, meshType);
    }

    public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits, uint extrude)
    {
        return Create(texture, rect, pivot, pixelsToUnits, extrude, SpriteMeshType.Tight);
    }

    public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot, float pixelsToUnits)
    {
        return Create(texture, rect, pivot, pixelsToUnits, 0, SpriteMeshType.Tight);
    }

    public static Sprite Create(Texture2D texture, Rect rect, Vector2 pivot)
    {
        return Create(texture, rect, pivot, 100.0f, 0, SpriteMeshType.Tight);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Sprite INTERNAL_CALL_Create(Texture2D texture, ref Rect rect, ref Vector2 pivot, float pixelsToUnits,
                                              uint extrude, SpriteMeshType meshType);

    public extern Bounds bounds
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern Rect rect
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern Texture2D texture
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern Rect textureRect
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public Vector2 textureRectOffset
    {
        get
        {
            Vector2 offset;
            Internal_GetTextureRectOffset(this, out offset);
            return offset;
        }
    }

    public extern bool packed
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern SpritePackingMode packingMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern SpritePackingRotation packingRotation
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void Internal_GetTextureRectOffset(Sprite sprite, out Vector2 output);
}
}
