using System;
using OrvunEngine;

// Turns a text block into an editable field: selecting it opens the on-screen keyboard on handheld
// platforms and takes typed text elsewhere; the label shows the value and a caret while selected
// (where the keyboard has its caret, else at the end) and the placeholder when empty. Submitting
// calls the handler, sends the submit message and deselects.
public class UITextField : MonoBehaviour
{
    public delegate char CharFilter(string current, char added);

    const KeyCode RightControl = (KeyCode)305;
    const KeyCode LeftControl = (KeyCode)306;

    public UITextBlock textBlock;
    public string caretText = UIToolkitText.CaretText;
    public CharFilter charFilter;
    public GameObject submitTarget;
    public string submitMessage = UIToolkitText.SubmitMessage;
    public Action<string> submitHandler;
    public string valueText = "";
    public string placeholderValue = "";
    public TouchScreenKeyboard keyboard;
    public int charLimit;
    public KeyboardType keyboardKind = KeyboardType.Default;
    public bool secureEntry;
    public bool autoCorrect;
    public bool takeLabelText;
    public Color activeColor = Color.white;
    public Color placeholderColor = Color.white;
    public UIPivot initialPivot = UIPivot.Left;
    public float initialX;
    public bool needsInit = true;
    // Set when text given to the field was cut to its limit; whoever tells the player clears it.
    public bool wasCut;
    // Where the caret is drawn: an index into the value, or -1 for its end.
    public int caretIndex = -1;

    public static UITextField submitting;

    public virtual string value
    {
        get
        {
            if (needsInit)
                Initialise();
            return valueText;
        }
        set
        {
            if (needsInit)
                Initialise();
            valueText = Limited(value ?? "");
            caretIndex = -1;
            if (keyboard != null)
                keyboard.text = valueText;
            if (textBlock == null)
                return;
            bool isSelected = selected;
            string shown = valueText.Length == 0 && !isSelected ? placeholderValue : valueText;
            textBlock.useColorCodes = false;
            textBlock.text = isSelected ? shown + caretText : shown;
            textBlock.revealLastChar = isSelected;
            textBlock.color = isSelected || shown != placeholderValue ? activeColor : placeholderColor;
        }
    }

    public string placeholderText
    {
        get { return placeholderValue; }
        set
        {
            if (textBlock != null && textBlock.text == placeholderValue)
                textBlock.text = value;
            placeholderValue = value ?? "";
        }
    }

    public bool selected
    {
        get { return UICamera.selection == gameObject; }
        set
        {
            if (value)
                UICamera.selection = gameObject;
            else if (UICamera.selection == gameObject)
                UICamera.selection = null;
        }
    }

    // A limit below 0 is no limit, as 0 is.
    int limit
    {
        get { return charLimit > 0 ? charLimit : 0; }
    }

    // Wherever a value comes from (a script, the label, the keyboard), the field never holds more than
    // its limit.
    string Limited(string text)
    {
        if (limit == 0 || text.Length <= limit)
            return text;
        wasCut = true;
        return text.Substring(0, limit);
    }

    static bool IsHandheld(int platform)
    {
        return platform == 8 || platform == 11;
    }

    bool isLive
    {
        get { return enabled && UIHelper.IsActive(gameObject); }
    }

    protected void Initialise()
    {
        needsInit = false;
        if (textBlock == null)
            textBlock = GetComponentInSubtree<UITextBlock>();
        if (textBlock == null)
        {
            enabled = false;
            return;
        }
        if (takeLabelText)
            valueText = Limited(textBlock.text);
        placeholderValue = textBlock.text;
        placeholderColor = textBlock.color;
        textBlock.useColorCodes = false;
        textBlock.maskInput = secureEntry;
        initialPivot = textBlock.pivot;
        initialX = textBlock.ownTransform.localPosition.x;
    }

    void OnSelect(bool isSelected)
    {
        OnSelected(isSelected);
    }

    void OnInput(string input)
    {
        if (selected && isLive && !IsHandheld(UIToolkitPlatform.platformCode))
            AppendTyped(input);
    }

    void OnEnable()
    {
        if (UICamera.IsHovered(gameObject))
            OnSelected(true);
    }

    void OnDisable()
    {
        if (UICamera.IsHovered(gameObject))
            OnSelected(false);
    }

    protected void OnSelected(bool isSelected)
    {
        if (needsInit)
            Initialise();
        if (textBlock == null || !isLive)
            return;
        caretIndex = -1;
        if (isSelected)
        {
            valueText = takeLabelText || textBlock.text != placeholderValue ? Limited(textBlock.text) : "";
            textBlock.color = activeColor;
            if (secureEntry)
                textBlock.maskInput = true;
            if (IsHandheld(UIToolkitPlatform.platformCode))
            {
                if (secureEntry && keyboardKind == KeyboardType.Default)
                    keyboard = TouchScreenKeyboard.Open(valueText, KeyboardType.Default, false, false, true);
                else
                    keyboard = TouchScreenKeyboard.Open(valueText, keyboardKind, autoCorrect, false, secureEntry);
            }
            else
            {
                Input.imeCompositionMode = IMECompositionMode.On;
                Camera camera = UICamera.eventCamera;
                if (camera != null)
                {
                    Transform t = textBlock.ownTransform;
                    Vector2 size = textBlock.contentSize;
                    Vector2 shift = textBlock.pivotShift;
                    Vector3 world = t.TransformPoint(new Vector3(shift.x, shift.y + size.y, 0f));
                    Vector3 screen = camera.WorldToScreenPoint(world);
                    Input.compositionCursorPos = new Vector2(screen.x, screen.y);
                }
            }
            RefreshLabel();
        }
        else
        {
            if (keyboard != null)
            {
                keyboard.active = false;
                keyboard = null;
            }
            if (valueText.Length == 0)
            {
                textBlock.text = placeholderValue;
                textBlock.color = placeholderColor;
                if (secureEntry)
                    textBlock.maskInput = false;
            }
            else
                textBlock.text = valueText;
            textBlock.revealLastChar = false;
            Input.imeCompositionMode = IMECompositionMode.Off;
            RestoreLabel();
        }
    }

    void Update()
    {
        if (keyboard == null)
            return;
        string typed = keyboard.text ?? "";
        int caret = keyboard.caret;
        bool caretMoved = caret != caretIndex;
        caretIndex = caret;
        if (typed != valueText)
        {
            string kept = TakeKeyboardText(typed);
            // Written back, the keyboard's text has its caret at the end.
            if (kept != typed)
            {
                keyboard.text = kept;
                caretIndex = -1;
                RefreshLabel();
            }
        }
        else if (caretMoved)
            RefreshLabel();
        if (keyboard != null && keyboard.done)
        {
            // Cancel leaves the field as typed without submitting it.
            bool canceled = keyboard.wasCanceled;
            keyboard = null;
            if (canceled)
                selected = false;
            else
                Submit();
        }
    }

    // The keyboard's text, character by character through the filter and cut to the limit, becomes
    // the value; the caller writes it back to the keyboard when it differs.
    public string TakeKeyboardText(string typed)
    {
        if (needsInit)
            Initialise();
        string rebuilt = "";
        foreach (char c in typed ?? "")
        {
            char kept = charFilter != null ? charFilter(rebuilt, c) : c;
            if (kept != 0)
                rebuilt += kept;
        }
        rebuilt = Limited(rebuilt);
        valueText = rebuilt;
        RefreshLabel();
        SendMessage(UIToolkitText.InputChangedMessage, this, SendMessageOptions.DontRequireReceiver);
        return rebuilt;
    }

    static bool ConfirmsWithReturn(UICamera camera)
    {
        return camera != null && (camera.confirmKeyA == KeyCode.Return || camera.confirmKeyB == KeyCode.Return);
    }

    // A character past the limit is not appended, so no text of the field, submitted or shown,
    // is ever longer than the limit.
    bool Append(char c)
    {
        if (limit > 0 && valueText.Length >= limit)
        {
            wasCut = true;
            return false;
        }
        valueText += c;
        SendMessage(UIToolkitText.InputChangedMessage, this, SendMessageOptions.DontRequireReceiver);
        return true;
    }

    public void AppendTyped(string input)
    {
        if (needsInit)
            Initialise();
        if (string.IsNullOrEmpty(input))
            return;
        UICamera camera = UICamera.dispatchingCamera != null ? UICamera.dispatchingCamera : UICamera.primary;
        bool singleLine = textBlock == null || textBlock.maxLines == 1;
        foreach (char c in input)
        {
            if (c == '\b')
            {
                if (valueText.Length > 0)
                {
                    valueText = valueText.Substring(0, valueText.Length - 1);
                    SendMessage(UIToolkitText.InputChangedMessage, this, SendMessageOptions.DontRequireReceiver);
                }
            }
            else if (c == '\r' || c == '\n')
            {
                if (ConfirmsWithReturn(camera) &&
                    (singleLine || (!Input.GetKey(LeftControl) && !Input.GetKey(RightControl))))
                {
                    Submit();
                    return;
                }
                char kept = charFilter != null ? charFilter(valueText, c) : c;
                if (kept == '\r' || kept == '\n')
                {
                    if (!singleLine)
                        Append('\n');
                }
                else if (kept != 0)
                    Append(kept);
            }
            else if (c >= ' ')
            {
                char kept = charFilter != null ? charFilter(valueText, c) : c;
                if (kept != 0)
                    Append(kept);
            }
        }
        RefreshLabel();
    }

    public void Submit()
    {
        submitting = this;
        try
        {
            if (submitHandler != null)
                submitHandler(valueText);
            if (submitTarget == null)
                submitTarget = gameObject;
            submitTarget.SendMessage(submitMessage, valueText, SendMessageOptions.DontRequireReceiver);
        }
        finally
        {
            submitting = null;
        }
        selected = false;
    }

    public void RefreshLabel()
    {
        if (needsInit)
            Initialise();
        valueText = Limited(valueText);
        if (textBlock == null || textBlock.typeface == null)
            return;
        bool isSelected = selected;
        string shown;
        // Where the shown text's caret ends.
        int caretEnd = 0;
        if (isSelected)
        {
            string typed = secureEntry ? Repeat(UIToolkitText.MaskText, valueText.Length) : valueText;
            // A handheld keyboard composes in its own view; only elsewhere is there a composition to show.
            string composing = IsHandheld(UIToolkitPlatform.platformCode) ? "" : Input.compositionString;
            int at = caretIndex >= 0 && caretIndex < valueText.Length ? caretIndex : valueText.Length;
            if (secureEntry)
                at *= UIToolkitText.MaskText.Length;
            shown = typed.Substring(0, at) + composing + caretText + typed.Substring(at);
            caretEnd = at + composing.Length + caretText.Length;
        }
        else
            shown = valueText;
        textBlock.useColorCodes = false;
        if (!textBlock.fitByShrinking)
        {
            float width = textBlock.wrapWidth / textBlock.ownTransform.localScale.x;
            if (textBlock.maxLines != 1)
                shown = textBlock.typeface.Wrap(shown, width, 0, false, UITypeface.SymbolMode.NoSymbols);
            else
            {
                string tail = textBlock.typeface.TailThatFits(shown, width, false, UITypeface.SymbolMode.NoSymbols);
                // A caret left of the tail stands at the right edge instead, after what fits before it.
                if (shown.Length - tail.Length > caretEnd - caretText.Length && isSelected)
                    tail = textBlock.typeface.TailThatFits(shown.Substring(0, caretEnd), width, false, UITypeface.SymbolMode.NoSymbols);
                if (tail.Length < shown.Length)
                {
                    shown = tail;
                    textBlock.pivot = RightPivot(textBlock.pivot);
                    Vector3 p = textBlock.ownTransform.localPosition;
                    textBlock.ownTransform.localPosition = new Vector3(initialX + textBlock.wrapWidth, p.y, p.z);
                }
                else
                    RestoreLabel();
            }
        }
        textBlock.text = shown;
        textBlock.revealLastChar = isSelected;
    }

    static string Repeat(string text, int count)
    {
        System.Text.StringBuilder builder = new System.Text.StringBuilder(text.Length * count);
        for (int i = 0; i < count; ++i)
            builder.Append(text);
        return builder.ToString();
    }

    static UIPivot RightPivot(UIPivot pivot)
    {
        switch (pivot)
        {
            case UIPivot.Left:
                return UIPivot.Right;
            case UIPivot.TopLeft:
                return UIPivot.TopRight;
            case UIPivot.BottomLeft:
                return UIPivot.BottomRight;
            default:
                return pivot;
        }
    }

    void RestoreLabel()
    {
        if (textBlock == null)
            return;
        textBlock.pivot = initialPivot;
        Vector3 p = textBlock.ownTransform.localPosition;
        textBlock.ownTransform.localPosition = new Vector3(initialX, p.y, p.z);
    }
}
