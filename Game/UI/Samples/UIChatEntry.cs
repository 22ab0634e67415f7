using OrvunEngine;

// A chat line: submitting the field on its object adds the text, without colour tags, to a log; the
// return key selects the field again, except the one that just submitted it.
public class UIChatEntry : MonoBehaviour
{
    public UITextLog chatLog;
    UITextField entryField;
    public bool prefill;
    bool skipNextReturn;

    void Start()
    {
        entryField = GetComponent<UITextField>();
        if (prefill && chatLog != null)
            for (int i = 0; i < 30; ++i)
                chatLog.Add((i % 2 == 0 ? UIToolkitText.ChatEvenColor : UIToolkitText.ChatOddColor) +
                            UIToolkitText.ChatSampleLine + i + UIToolkitText.TipClose);
    }

    void Update()
    {
        if (!Input.GetKeyUp(KeyCode.Return))
            return;
        if (!skipNextReturn && entryField != null && !entryField.selected)
            entryField.selected = true;
        skipNextReturn = false;
    }

    void OnSubmit(string submitted)
    {
        if (chatLog != null && entryField != null)
        {
            string text = UIHelper.RemoveColorTags(entryField.value);
            if (!string.IsNullOrEmpty(text))
            {
                chatLog.Add(text);
                entryField.value = "";
                entryField.selected = false;
            }
        }
        skipNextReturn = true;
    }
}
