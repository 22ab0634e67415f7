using OrvunEngine;

namespace OrvunGame.Rhythm
{
// The number badge of a numbered step: a sprite named by the digits.
public class StepNumberMarker : MonoBehaviour
{
    public int number;

    public int GetNumber() { return number; }
    public void SetNumber(int value) { number = value; }

    void Awake()
    {
        transform.localPosition = Vector3.zero;
        transform.localScale = Vector3.one;
    }

    public void ShowNumber(int n)
    {
        Transform child = transform.Find(StageNames.NumberChild);
        UIAtlasImage image = child != null ? child.GetComponent<UIAtlasImage>() : null;
        if (image != null)
            image.spriteLabel = n.ToString(System.Globalization.CultureInfo.InvariantCulture);
    }
}
}
