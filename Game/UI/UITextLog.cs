using System.Collections.Generic;
using OrvunEngine;

// Keeps a bounded list of text entries, wraps each into lines with the font of its text block and shows
// the window of lines that fits, oldest first from the top or anchored at the newest like a chat.
// A block of zero or non-finite scale cannot measure a width or a window: entries are still kept, and
// they are wrapped and shown once the scale is valid again.
public class UITextLog : MonoBehaviour
{
    public enum Flow
    {
        TopDown = 0,
        BottomUp = 1,
    }

    public class Entry
    {
        public string text;
        public string[] lines;
    }

    const int UnlimitedLines = 100000;

    public UITextBlock textBlock;
    public char[] lineBreakChars = new char[] { '\n' };
    public List<Entry> entries = new List<Entry>();
    public Flow flow;
    public float maxWidth;
    public float maxHeight;
    public int maxEntries = 50;
    public bool scrollEnabled = true;
    public float scrollOffset;
    public bool pointerOver;
    public int totalLines;
    bool rewrapPending;

    public void Clear()
    {
        entries.Clear();
        totalLines = 0;
        rewrapPending = false;
        RefreshText();
    }

    public void Add(string text)
    {
        Add(text, true);
    }

    public void Add(string text, bool refresh)
    {
        Entry entry;
        // A limit below one would leave no entry to recycle; one entry is the least a log keeps.
        if (entries.Count < Mathf.Max(1, maxEntries))
            entry = new Entry();
        else
        {
            entry = entries[0];
            entries.RemoveAt(0);
        }
        entry.text = text;
        entry.lines = new string[0];
        entries.Add(entry);
        if (textBlock != null && textBlock.typeface != null)
        {
            if (ScaleValid())
                WrapEntry(entry);
            else
                rewrapPending = true;
            CountLines();
        }
        if (refresh)
            RefreshText();
    }

    bool ScaleValid()
    {
        float s = textBlock.transform.localScale.y;
        return s != 0f && !float.IsNaN(s) && !float.IsInfinity(s);
    }

    void WrapEntry(Entry entry)
    {
        string wrapped = textBlock.typeface.Wrap(entry.text ?? "", maxWidth / textBlock.transform.localScale.y,
                                                 textBlock.maxLines, textBlock.useColorCodes, textBlock.symbolMode);
        entry.lines = (wrapped ?? "").Split(lineBreakChars);
    }

    void CountLines()
    {
        int sum = 0;
        foreach (Entry e in entries)
            sum += e.lines.Length;
        totalLines = sum;
    }

    void OnHover(bool over)
    {
        pointerOver = over;
    }

    void OnScroll(float delta)
    {
        if (!pointerOver || !scrollEnabled)
            return;
        scrollOffset = Mathf.Max(0f, scrollOffset + delta * (flow == Flow.BottomUp ? 10f : -10f));
        RefreshText();
    }

    public void RefreshText()
    {
        if (textBlock == null || textBlock.typeface == null)
            return;
        if (!ScaleValid())
        {
            textBlock.text = "";
            return;
        }
        if (rewrapPending)
        {
            rewrapPending = false;
            foreach (Entry e in entries)
                WrapEntry(e);
            CountLines();
        }
        int visible = UnlimitedLines;
        if (maxHeight > 0f)
        {
            float window = Mathf.Floor(maxHeight / textBlock.transform.localScale.y);
            visible = window >= UnlimitedLines ? UnlimitedLines : Mathf.Max(0, (int)window);
        }
        int skip = Mathf.RoundAsInt(scrollOffset);
        if (totalLines < skip + visible)
        {
            skip = Mathf.Max(0, totalLines - visible);
            scrollOffset = skip;
        }
        if (flow == Flow.BottomUp)
            skip = Mathf.Max(0, totalLines - visible - skip);
        System.Text.StringBuilder result = new System.Text.StringBuilder();
        int shown = 0;
        foreach (Entry e in entries)
        {
            foreach (string line in e.lines)
            {
                if (shown == visible)
                    break;
                if (skip > 0)
                {
                    --skip;
                    continue;
                }
                if (result.Length > 0)
                    result.Append(UIToolkitText.LogLineSeparator);
                result.Append(line);
                ++shown;
            }
        }
        textBlock.text = result.ToString();
    }

    void Start()
    {
        if (textBlock == null)
            textBlock = GetComponentInSubtree<UITextBlock>();
        if (textBlock != null)
            textBlock.wrapWidth = 0;
        Collider box = GetComponent<Collider>();
        if (box != null)
        {
            Vector3 size = box.bounds.size;
            Vector3 scale = transform.lossyScale;
            if (maxHeight <= 0f)
                maxHeight = size.y / scale.y;
            if (maxWidth <= 0f)
                maxWidth = size.x / scale.x;
        }
    }
}
