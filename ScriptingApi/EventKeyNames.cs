using System;

namespace OrvunEngine
{
// The key names of Event.KeyboardEvent descriptions, compared after lower-casing.
internal static class EventKeyNames
{
    // How a name sets the function-key bit.
    enum FunctionBit { Unchanged, Set, Cleared }

    struct Entry
    {
        public string name;
        public char character;
        public KeyCode keyCode;
        public FunctionBit functionBit;

        public Entry(string name, char character, KeyCode keyCode, FunctionBit functionBit)
        {
            this.name = name;
            this.character = character;
            this.keyCode = keyCode;
            this.functionBit = functionBit;
        }
    }

    static readonly Entry[] s_Entries = MakeEntries();
    static readonly string[] s_KeyCodeNames = Enum.GetNames(typeof(KeyCode));

    static Entry[] MakeEntries()
    {
        Entry[] fixedNames = {
            new Entry("[.]", '.', KeyCode.KeypadPeriod, FunctionBit.Unchanged),
            new Entry("[/]", '/', KeyCode.KeypadDivide, FunctionBit.Unchanged),
            new Entry("[-]", '-', KeyCode.KeypadMinus, FunctionBit.Unchanged),
            new Entry("[+]", '+', KeyCode.KeypadPlus, FunctionBit.Unchanged),
            new Entry("=", '=', KeyCode.KeypadEquals, FunctionBit.Unchanged),
            new Entry("[=]", '=', KeyCode.KeypadEquals, FunctionBit.Unchanged),
            new Entry("[enter]", '\n', KeyCode.KeypadEnter, FunctionBit.Unchanged),
            new Entry("up", '\0', KeyCode.UpArrow, FunctionBit.Set),
            new Entry("down", '\0', KeyCode.DownArrow, FunctionBit.Set),
            new Entry("left", '\0', KeyCode.LeftArrow, FunctionBit.Set),
            new Entry("right", '\0', KeyCode.RightArrow, FunctionBit.Set),
            new Entry("insert", '\0', KeyCode.Insert, FunctionBit.Set),
            new Entry("home", '\0', KeyCode.Home, FunctionBit.Set),
            new Entry("end", '\0', KeyCode.End, FunctionBit.Set),
            new Entry("pgdown", '\0', KeyCode.PageDown, FunctionBit.Set),
            new Entry("page down", '\0', KeyCode.PageDown, FunctionBit.Set),
            new Entry("pgup", '\0', KeyCode.PageUp, FunctionBit.Set),
            new Entry("page up", '\0', KeyCode.PageUp, FunctionBit.Set),
            new Entry("backspace", '\0', KeyCode.Backspace, FunctionBit.Set),
            new Entry("delete", '\0', KeyCode.Delete, FunctionBit.Set),
            new Entry("tab", '\0', KeyCode.Tab, FunctionBit.Unchanged),
            new Entry("escape", '\0', KeyCode.Escape, FunctionBit.Unchanged),
            new Entry("return", '\n', KeyCode.Return, FunctionBit.Cleared),
            new Entry("space", ' ', KeyCode.Space, FunctionBit.Cleared),
        };
        Entry[] entries = new Entry[fixedNames.Length + 10 + 15];
        int n = 0;
        for (int digit = 0; digit < 10; ++digit)
            entries[n++] = new Entry("[" + digit + "]", (char)('0' + digit), KeyCode.Keypad0 + digit,
                                     FunctionBit.Unchanged);
        foreach (Entry entry in fixedNames)
            entries[n++] = entry;
        for (int f = 1; f <= 15; ++f)
            entries[n++] = new Entry("f" + f, '\0', KeyCode.F1 + (f - 1), FunctionBit.Set);
        return entries;
    }

    internal static int Count { get { return s_Entries.Length; } }

    // False when the lower-cased name is none of the table's.
    internal static bool Apply(Event e, string name)
    {
        foreach (Entry entry in s_Entries)
        {
            if (!string.Equals(entry.name, name, StringComparison.Ordinal))
                continue;
            e.character = entry.character;
            e.keyCode = entry.keyCode;
            if (entry.functionBit == FunctionBit.Set)
                e.modifiers |= EventModifiers.FunctionKey;
            else if (entry.functionBit == FunctionBit.Cleared)
                e.modifiers &= ~EventModifiers.FunctionKey;
            return true;
        }
        return false;
    }

    // By member name only: numbers and lists of names, which Enum.Parse would take, are no names.
    internal static bool TryKeyCodeNamed(string name, out KeyCode code)
    {
        foreach (string member in s_KeyCodeNames)
        {
            if (string.Equals(member, name, StringComparison.OrdinalIgnoreCase))
            {
                code = (KeyCode)Enum.Parse(typeof(KeyCode), member);
                return true;
            }
        }
        code = KeyCode.None;
        return false;
    }
}
}
