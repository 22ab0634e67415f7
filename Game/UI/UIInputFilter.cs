using OrvunEngine;

// A character rule for a text field: each typed character is accepted, converted or refused (0).
public class UIInputFilter : MonoBehaviour
{
    public enum Rule
    {
        Off = 0,
        Integer = 1,
        Decimal = 2,
        LettersDigits = 3,
        Login = 4,
        PersonName = 5,
        SafeText = 6,
    }

    public Rule rule = Rule.Off;

    // Without a field on the object there is nothing to filter: said once, naming the object, and the
    // filter turns itself off.
    void Start()
    {
        UITextField field = GetComponent<UITextField>();
        if (field == null)
        {
            Debug.LogWarning(string.Format(UIToolkitText.InputFilterWithoutField, UIHelper.ObjectPath(gameObject)), this);
            enabled = false;
            return;
        }
        field.charFilter = Filter;
    }

    public char Filter(string text, char ch)
    {
        if (rule == Rule.Off || !enabled)
            return ch;
        if (text == null)
            text = "";
        bool upper = ch >= 'A' && ch <= 'Z';
        bool lower = ch >= 'a' && ch <= 'z';
        bool digit = ch >= '0' && ch <= '9';
        switch (rule)
        {
            case Rule.Integer:
                return digit || (ch == '-' && text.Length == 0) ? ch : '\0';
            case Rule.Decimal:
                return digit || (ch == '-' && text.Length == 0) || (ch == '.' && text.IndexOf('.') < 0) ? ch : '\0';
            case Rule.LettersDigits:
                return upper || lower || digit ? ch : '\0';
            case Rule.Login:
                return upper ? (char)(ch + 32) : lower || digit ? ch : '\0';
            case Rule.PersonName:
                return PersonNameCharacter(text, ch, upper, lower);
            case Rule.SafeText:
                if (upper || lower || digit || (ch >= '\u4E00' && ch <= '\u9FA5'))
                    return ch;
                return ch == '"' || ch == '\'' || ch == '[' || ch == ']' || ch == '|' ? '\0' : ch;
            default:
                return '\0';
        }
    }

    // Capitals start each word and follow an apostrophe; one apostrophe, and single spaces.
    static char PersonNameCharacter(string text, char ch, bool upper, bool lower)
    {
        char last = text.Length > 0 ? text[text.Length - 1] : ' ';
        bool afterBreak = last == ' ' || last == '\'';
        if (lower)
            return last == ' ' ? (char)(ch - 32) : ch;
        if (upper)
            return afterBreak ? ch : (char)(ch + 32);
        if (ch == '\'')
            return afterBreak || text.IndexOf('\'') >= 0 ? '\0' : ch;
        if (ch == ' ')
            return afterBreak ? '\0' : ch;
        return '\0';
    }
}
