using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;

namespace OrvunGame.Json
{
// A pull parser: an LL(1) table over a stack of grammar symbols drives the lexer, so that every
// token it delivers sits in a valid place. Several JSON texts may follow one another.
public class JsonTokenReader
{
    const int Quote = '"';
    const int Document = (int)JsonGrammarSymbol.Document;
    const int EndMark = (int)JsonGrammarSymbol.EndMark;
    const int Empty = (int)JsonGrammarSymbol.Empty;

    static readonly Dictionary<int, Dictionary<int, int[]>> s_ParseTable = BuildParseTable();

    readonly Stack<int> m_Stack = new Stack<int>();
    int m_Input;
    int m_Symbol;
    bool m_AtEndOfText;
    bool m_AtEndOfInput;
    readonly JsonLexer m_Lexer;
    bool m_InString;
    bool m_TokenComplete;
    bool m_Started;
    // The token after a complete text is fetched by the next Read, not by the one that ends the
    // text: a caller that reads one value leaves whatever follows it unread.
    bool m_InputPending;
    TextReader m_Source;
    readonly bool m_OwnsSource;
    bool m_SkipUnmatchedMembers = true;
    object m_TokenValue;
    JsonTokenKind m_TokenKind = JsonTokenKind.None;

    public JsonTokenReader(string text) : this(new StringReader(CheckText(text)), true)
    {
    }

    public JsonTokenReader(TextReader reader) : this(reader, false)
    {
    }

    public JsonTokenReader(TextReader reader, bool ownsReader)
    {
        if (reader == null)
            throw new ArgumentNullException("reader");
        m_Source = reader;
        m_OwnsSource = ownsReader;
        m_Lexer = new JsonLexer(reader);
        m_Stack.Push(EndMark);
        m_Stack.Push(Document);
    }

    static string CheckText(string text)
    {
        if (text == null)
            throw new ArgumentNullException("text");
        return text;
    }

    public JsonTokenKind TokenKind
    {
        get { return m_TokenKind; }
    }

    public object TokenValue
    {
        get { return m_TokenValue; }
    }

    public bool AtEndOfInput
    {
        get { return m_AtEndOfInput; }
    }

    public bool AtEndOfText
    {
        get { return m_AtEndOfText; }
    }

    public bool CommentsAllowed
    {
        get { return m_Lexer.CommentsAllowed; }
        set { m_Lexer.CommentsAllowed = value; }
    }

    public bool SingleQuotesAllowed
    {
        get { return m_Lexer.SingleQuotesAllowed; }
        set { m_Lexer.SingleQuotesAllowed = value; }
    }

    public bool SkipUnmatchedMembers
    {
        get { return m_SkipUnmatchedMembers; }
        set { m_SkipUnmatchedMembers = value; }
    }

    public bool Read()
    {
        if (m_AtEndOfInput)
            return false;
        if (m_AtEndOfText)
        {
            m_AtEndOfText = false;
            m_Stack.Clear();
            m_Stack.Push(EndMark);
            m_Stack.Push(Document);
        }
        m_InString = false;
        m_TokenComplete = false;
        m_TokenKind = JsonTokenKind.None;
        m_TokenValue = null;
        if (!m_Started || m_InputPending)
        {
            m_Started = true;
            m_InputPending = false;
            if (!ReadToken())
                return false;
        }
        while (true)
        {
            if (m_TokenComplete)
            {
                if (m_Stack.Peek() == EndMark)
                    m_AtEndOfText = true;
                return true;
            }
            m_Symbol = m_Stack.Pop();
            ProcessSymbol();
            if (m_Symbol == m_Input)
            {
                if (m_TokenComplete && m_Stack.Peek() == EndMark)
                {
                    m_InputPending = true;
                    continue;
                }
                if (!ReadToken())
                {
                    if (m_Stack.Peek() != EndMark)
                        throw new JsonError("The JSON text ends before its last array, object or string is closed");
                    return m_TokenComplete;
                }
                continue;
            }
            Dictionary<int, int[]> row;
            int[] production;
            if (!s_ParseTable.TryGetValue(m_Symbol, out row) || !row.TryGetValue(m_Input, out production))
                throw new JsonError((JsonGrammarSymbol)m_Input,
                                    new KeyNotFoundException("No rule for input " + m_Input + " under " + m_Symbol));
            if (production[0] == Empty)
                continue;
            for (int i = production.Length - 1; i >= 0; --i)
                m_Stack.Push(production[i]);
        }
    }

    public void Close()
    {
        if (m_AtEndOfInput)
            return;
        m_AtEndOfInput = true;
        m_AtEndOfText = true;
        if (m_OwnsSource)
            m_Source.Dispose();
        m_Source = null;
    }

    bool ReadToken()
    {
        if (m_AtEndOfInput)
            return false;
        m_Lexer.Advance();
        if (m_Lexer.AtEndOfInput)
        {
            Close();
            // A bare number is no JSON text, with or without what follows it.
            if (m_Lexer.EndedInsideNumber && m_Stack.Peek() == Document)
                throw new JsonError("The input ends with a number outside any array or object");
            return false;
        }
        m_Input = m_Lexer.Token;
        return true;
    }

    void ProcessSymbol()
    {
        switch (m_Symbol)
        {
        case '[':
            m_TokenKind = JsonTokenKind.ArrayStart;
            m_TokenComplete = true;
            break;
        case ']':
            m_TokenKind = JsonTokenKind.ArrayEnd;
            m_TokenComplete = true;
            break;
        case '{':
            m_TokenKind = JsonTokenKind.ObjectStart;
            m_TokenComplete = true;
            break;
        case '}':
            m_TokenKind = JsonTokenKind.ObjectEnd;
            m_TokenComplete = true;
            break;
        case Quote:
            if (m_InString)
            {
                m_InString = false;
                m_TokenComplete = true;
            }
            else
            {
                if (m_TokenKind == JsonTokenKind.None)
                    m_TokenKind = JsonTokenKind.String;
                m_InString = true;
            }
            break;
        case (int)JsonGrammarSymbol.StringChars:
            m_TokenValue = m_Lexer.TokenText;
            break;
        case (int)JsonGrammarSymbol.Number:
            ProcessNumber(m_Lexer.TokenText);
            m_TokenComplete = true;
            break;
        case (int)JsonGrammarSymbol.TrueLiteral:
            m_TokenKind = JsonTokenKind.Bool;
            m_TokenValue = true;
            m_TokenComplete = true;
            break;
        case (int)JsonGrammarSymbol.FalseLiteral:
            m_TokenKind = JsonTokenKind.Bool;
            m_TokenValue = false;
            m_TokenComplete = true;
            break;
        case (int)JsonGrammarSymbol.NullLiteral:
            m_TokenKind = JsonTokenKind.Null;
            m_TokenComplete = true;
            break;
        case (int)JsonGrammarSymbol.MemberRule:
            m_TokenKind = JsonTokenKind.MemberName;
            break;
        }
    }

    // A number the class library cannot hold is refused: taking it as 0 would hand the caller a
    // value the text never said.
    void ProcessNumber(string text)
    {
        if (text.IndexOf('.') >= 0 || text.IndexOf('e') >= 0 || text.IndexOf('E') >= 0)
        {
            double d;
            if (Double.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out d) &&
                !Double.IsInfinity(d) && !Double.IsNaN(d))
            {
                // The class library drops the sign of a negative zero.
                if (d == 0.0 && text[0] == '-')
                    d = -0.0;
                m_TokenKind = JsonTokenKind.Double;
                m_TokenValue = d;
                return;
            }
        }
        int i;
        if (Int32.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out i))
        {
            m_TokenKind = JsonTokenKind.Int32;
            m_TokenValue = i;
            return;
        }
        long l;
        if (Int64.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out l))
        {
            m_TokenKind = JsonTokenKind.Int64;
            m_TokenValue = l;
            return;
        }
        throw new JsonError("The number " + text + " in the JSON text is out of range or incomplete");
    }

    static Dictionary<int, Dictionary<int, int[]>> BuildParseTable()
    {
        int arrayRule = (int)JsonGrammarSymbol.ArrayRule;
        int arrayTail = (int)JsonGrammarSymbol.ArrayTail;
        int objectRule = (int)JsonGrammarSymbol.ObjectRule;
        int objectTail = (int)JsonGrammarSymbol.ObjectTail;
        int memberRule = (int)JsonGrammarSymbol.MemberRule;
        int memberTail = (int)JsonGrammarSymbol.MemberTail;
        int stringRule = (int)JsonGrammarSymbol.StringRule;
        int valueRule = (int)JsonGrammarSymbol.ValueRule;
        int valueTail = (int)JsonGrammarSymbol.ValueTail;
        int number = (int)JsonGrammarSymbol.Number;
        int trueLiteral = (int)JsonGrammarSymbol.TrueLiteral;
        int falseLiteral = (int)JsonGrammarSymbol.FalseLiteral;
        int nullLiteral = (int)JsonGrammarSymbol.NullLiteral;
        int stringChars = (int)JsonGrammarSymbol.StringChars;

        var table = new Dictionary<int, Dictionary<int, int[]>>();
        Action<int, int, int[]> add = (row, input, production) => {
            Dictionary<int, int[]> entries;
            if (!table.TryGetValue(row, out entries))
                table[row] = entries = new Dictionary<int, int[]>();
            entries[input] = production;
        };
        add(Document, '[', new[] { arrayRule });
        add(Document, '{', new[] { objectRule });
        add(arrayRule, '[', new[] { '[', arrayTail });
        foreach (int input in new[] { Quote, '[', '{', number, trueLiteral, falseLiteral, nullLiteral })
            add(arrayTail, input, new[] { valueRule, valueTail, ']' });
        add(arrayTail, ']', new[] { (int)']' });
        add(objectRule, '{', new[] { '{', objectTail });
        add(objectTail, Quote, new[] { memberRule, memberTail, '}' });
        add(objectTail, '}', new[] { (int)'}' });
        add(memberRule, Quote, new[] { stringRule, ':', valueRule });
        add(memberTail, ',', new[] { ',', memberRule, memberTail });
        add(memberTail, '}', new[] { Empty });
        add(stringRule, Quote, new[] { Quote, stringChars, Quote });
        add(valueRule, Quote, new[] { stringRule });
        add(valueRule, '[', new[] { arrayRule });
        add(valueRule, '{', new[] { objectRule });
        foreach (int literal in new[] { number, trueLiteral, falseLiteral, nullLiteral })
            add(valueRule, literal, new[] { literal });
        add(valueTail, ',', new[] { ',', valueRule, valueTail });
        add(valueTail, ']', new[] { Empty });
        return table;
    }
}
}
