using OrvunEngine;

namespace OrvunGame.FriendsFlow
{
// Stretches a background sprite along a label's text, 20 units a character and 54 high, at the
// label's place. The label is the direct child of that name, found at start; a child of the off
// name is hidden then. The background comes from the component's configuration.
public class TextBubbleSizer : MonoBehaviour
{
    public const string LabelChildName = "BubbleLabel";
    public const string OffChildName = "BubbleOff";
    public const float CharacterWidth = 20f;
    public const float Height = 54f;

    public UIAtlasImage background;
    public UITextBlock label;
    public int textLength;
    public bool sizing;

    void Start()
    {
        for (int i = 0; i < transform.childCount; ++i)
        {
            GameObject child = transform.GetChild(i).gameObject;
            if (child.name == LabelChildName)
            {
                sizing = true;
                label = child.GetComponent<UITextBlock>();
                Debug.Log("TextBubbleSizer: sizing " + gameObject.name + " to its label");
            }
            else if (child.name == OffChildName)
            {
                child.SetActive(false);
                Debug.Log("TextBubbleSizer: " + gameObject.name + " hides its off child");
            }
        }
        // Without either widget every frame would fail; one message says so and the sizer rests.
        if (sizing && (background == null || label == null))
        {
            Debug.LogError("TextBubbleSizer: " + gameObject.name + " needs a background image and a label under " +
                           LabelChildName + "; its bubble keeps its size");
            sizing = false;
        }
    }

    void Update()
    {
        if (!sizing)
            return;
        textLength = label.text.Length;
        Transform back = background.transform;
        back.localScale = new Vector3(textLength * CharacterWidth, Height, 1f);
        Vector3 at = label.transform.localPosition;
        back.localPosition = new Vector3(at.x, at.y, 0f);
    }
}
}
