using OrvunEngine;

// Types the label on its object out character by character, pausing after the end of a sentence
// and of a line, then removes itself.
public class UITextReveal : MonoBehaviour
{
    UITextBlock revealLabel;
    string fullText;
    public int charsPerSecond = 40;
    int shown;
    float nextCharTime;

    // The label draws before this component's first update: taking its text when enabled keeps the
    // whole text from showing for a frame before the typing starts.
    void OnEnable()
    {
        TakeLabel();
    }

    bool TakeLabel()
    {
        if (revealLabel != null)
            return true;
        revealLabel = GetComponent<UITextBlock>();
        if (revealLabel == null)
            return false;
        revealLabel.useColorCodes = false;
        revealLabel.symbolMode = UITypeface.SymbolMode.NoSymbols;
        UITypeface face = revealLabel.typeface;
        float width = revealLabel.wrapWidth / revealLabel.transform.localScale.x;
        fullText = face != null ? face.Wrap(revealLabel.text, width, revealLabel.lineLimit, false) : revealLabel.text;
        revealLabel.text = fullText.Substring(0, shown);
        return true;
    }

    void Update()
    {
        if (!TakeLabel())
            return;
        if (shown >= fullText.Length)
        {
            OrvunEngine.Object.Destroy(this);
            return;
        }
        if (Time.time < nextCharTime)
            return;
        charsPerSecond = Mathf.Max(1, charsPerSecond);
        float delay = 1f / charsPerSecond;
        char next = fullText[shown];
        if (next == '.' || next == '\n' || next == '!' || next == '?')
            delay *= 4f;
        nextCharTime = Time.time + delay;
        ++shown;
        revealLabel.text = fullText.Substring(0, shown);
    }
}
