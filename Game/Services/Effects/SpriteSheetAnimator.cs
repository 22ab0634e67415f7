using OrvunEngine;

namespace OrvunGame.Effects
{
// A flip-book: the renderer's material shows one cell of a columns x rows sheet at a time, moving
// on framesPerSecond cells a second. The frame number only grows; the texture's repeat wrapping
// picks the column and, every columns x rows frames, starts the rows again.
public class SpriteSheetAnimator : MonoBehaviour
{
    public const string SheetTextureProperty = "_MainTex";

    public float framesPerSecond = 5f;
    public int columns = 4;
    public int rows = 4;
    public float offsetX;
    public float offsetY;
    bool warnedGrid;

    void Start()
    {
        if (!GridIsValid())
            return;
        GetComponent<Renderer>().material.mainTextureScale = new Vector2(1f / columns, 1f / rows);
    }

    void Update()
    {
        if (!GridIsValid())
            return;
        float frame = Mathf.Floor(Time.time * framesPerSecond);
        offsetX = frame / columns;
        offsetY = -(frame - frame % columns) / rows / columns;
        GetComponent<Renderer>().material.SetTextureOffset(SheetTextureProperty, new Vector2(offsetX, offsetY));
    }

    // A grid without cells would divide by zero: nothing is set, with one warning.
    bool GridIsValid()
    {
        if (columns > 0 && rows > 0)
            return true;
        if (!warnedGrid)
            Debug.LogWarning("SpriteSheetAnimator on " + name + ": the sheet's grid is " + columns + " x " + rows +
                             "; give it at least one column and one row.");
        warnedGrid = true;
        return false;
    }
}
}
