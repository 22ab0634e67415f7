using System;
using System.IO;
using System.Text;

namespace OrvunGame.Json
{
public delegate bool LexerStateHandler(FsmContext context);

// A table-driven state machine over UTF-16 code units: each state's handler reads characters and
// names the next state; the return table says which token a completing state delivers.
public class JsonLexer
{
    static readonly LexerStateHandler[] s_Handlers;
    static readonly int[] s_Returns;

    bool m_CommentsAllowed = true;
    bool m_SingleQuotesAllowed = true;
    bool m_AtEndOfInput;
    readonly FsmContext m_Context;
    int m_Pushback;
    int m_Current;
    readonly TextReader m_Source;
    int m_State = 1;
    readonly StringBuilder m_Buffer = new StringBuilder(128);
    string m_TokenText;
    int m_Token;
    int m_CodeUnit;
    int m_CodeWeight;
    int m_CodeDigits;

    static JsonLexer()
    {
        s_Handlers = new LexerStateHandler[] {
            State1, State2, State3, State4, State5, State6, State7, State8, State9, State10,
            State11, State12, State13, State14, State15, State16, State17, State18, State19, State20,
            State21, State22, State23, State24, State25, State26, State27, State28,
        };
        s_Returns = new int[28];
        int single = (int)JsonGrammarSymbol.SingleChar;
        s_Returns[0] = s_Returns[19] = s_Returns[23] = single;
        s_Returns[2] = s_Returns[3] = s_Returns[5] = s_Returns[7] = (int)JsonGrammarSymbol.Number;
        s_Returns[10] = (int)JsonGrammarSymbol.TrueLiteral;
        s_Returns[14] = (int)JsonGrammarSymbol.FalseLiteral;
        s_Returns[17] = (int)JsonGrammarSymbol.NullLiteral;
        s_Returns[18] = s_Returns[22] = (int)JsonGrammarSymbol.StringChars;
    }

    public JsonLexer(TextReader source)
    {
        if (source == null)
            throw new ArgumentNullException("source");
        m_Source = source;
        m_Context = new FsmContext();
        m_Context.Lexer = this;
    }

    public bool CommentsAllowed
    {
        get { return m_CommentsAllowed; }
        set { m_CommentsAllowed = value; }
    }

    public bool SingleQuotesAllowed
    {
        get { return m_SingleQuotesAllowed; }
        set { m_SingleQuotesAllowed = value; }
    }

    public bool AtEndOfInput
    {
        get { return m_AtEndOfInput; }
    }

    public int Token
    {
        get { return m_Token; }
    }

    public string TokenText
    {
        get { return m_TokenText; }
    }

    public bool Advance()
    {
        m_Context.TokenReady = false;
        while (true)
        {
            if (!s_Handlers[m_State - 1](m_Context))
                throw new JsonError(m_Current);
            if (m_AtEndOfInput)
                return false;
            if (m_Context.TokenReady)
            {
                m_TokenText = m_Buffer.ToString();
                m_Buffer.Length = 0;
                m_Token = s_Returns[m_State - 1];
                if (m_Token == (int)JsonGrammarSymbol.SingleChar)
                    m_Token = m_Current;
                m_State = m_Context.NextState;
                return true;
            }
            m_State = m_Context.NextState;
        }
    }

    bool ReadNextChar()
    {
        if (m_Pushback != 0)
        {
            m_Current = m_Pushback;
            m_Pushback = 0;
            return true;
        }
        m_Current = m_Source.Read();
        if (m_Current == -1)
        {
            m_AtEndOfInput = true;
            return false;
        }
        return true;
    }

    void PushBack()
    {
        m_Pushback = m_Current;
    }

    void Append()
    {
        m_Buffer.Append((char)m_Current);
    }

    // Both extensions off is strict JSON: its four whitespace characters only, and no raw control
    // character inside a string.
    bool Strict
    {
        get { return !m_CommentsAllowed && !m_SingleQuotesAllowed; }
    }

    bool IsWhitespace(int c)
    {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            return true;
        return (c == 11 || c == 12) && !Strict;
    }

    // The source ended on a number, which no delimiter delivered: the number is dropped.
    public bool EndedInsideNumber
    {
        get { return m_AtEndOfInput && (m_State == 3 || m_State == 6 || m_State == 8); }
    }

    static bool IsDigit(int c)
    {
        return c >= '0' && c <= '9';
    }

    static int HexValue(int c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    static bool Deliver(FsmContext context, int next)
    {
        context.TokenReady = true;
        context.NextState = next;
        return true;
    }

    static bool GoTo(FsmContext context, int next)
    {
        context.NextState = next;
        return true;
    }

    // The end of a number: whitespace is consumed, a closer is read again by state 1.
    static bool EndsNumber(FsmContext context, int c)
    {
        if (context.Lexer.IsWhitespace(c))
            return Deliver(context, 1);
        if (c == ',' || c == ']' || c == '}')
        {
            context.Lexer.PushBack();
            return Deliver(context, 1);
        }
        return false;
    }

    static bool State1(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        while (lexer.ReadNextChar())
        {
            int c = lexer.m_Current;
            if (lexer.IsWhitespace(c))
                continue;
            if (c >= '1' && c <= '9')
            {
                lexer.Append();
                return GoTo(context, 3);
            }
            switch (c)
            {
            case '"':
                return Deliver(context, 19);
            case ',':
            case ':':
            case '[':
            case ']':
            case '{':
            case '}':
                return Deliver(context, 1);
            case '-':
                lexer.Append();
                return GoTo(context, 2);
            case '0':
                lexer.Append();
                return GoTo(context, 4);
            case 't':
                return GoTo(context, 9);
            case 'f':
                return GoTo(context, 12);
            case 'n':
                return GoTo(context, 16);
            case '\'':
                if (!lexer.m_SingleQuotesAllowed)
                    return false;
                lexer.m_Current = '"';
                return Deliver(context, 23);
            case '/':
                if (!lexer.m_CommentsAllowed)
                    return false;
                return GoTo(context, 25);
            default:
                return false;
            }
        }
        return true;
    }

    static bool State2(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        if (!lexer.ReadNextChar())
            return false;
        int c = lexer.m_Current;
        if (c >= '1' && c <= '9')
        {
            lexer.Append();
            return GoTo(context, 3);
        }
        if (c == '0')
        {
            lexer.Append();
            return GoTo(context, 4);
        }
        return false;
    }

    static bool State3(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        while (lexer.ReadNextChar())
        {
            int c = lexer.m_Current;
            if (IsDigit(c))
            {
                lexer.Append();
                continue;
            }
            return FractionOrExponent(context, c) || EndsNumber(context, c);
        }
        return true;
    }

    static bool FractionOrExponent(FsmContext context, int c)
    {
        if (c == '.')
        {
            context.Lexer.Append();
            return GoTo(context, 5);
        }
        if (c == 'e' || c == 'E')
        {
            context.Lexer.Append();
            return GoTo(context, 7);
        }
        return false;
    }

    static bool State4(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        if (!lexer.ReadNextChar())
            return false;
        int c = lexer.m_Current;
        return FractionOrExponent(context, c) || EndsNumber(context, c);
    }

    static bool State5(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        if (!lexer.ReadNextChar() || !IsDigit(lexer.m_Current))
            return false;
        lexer.Append();
        return GoTo(context, 6);
    }

    static bool State6(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        while (lexer.ReadNextChar())
        {
            int c = lexer.m_Current;
            if (IsDigit(c))
            {
                lexer.Append();
                continue;
            }
            if (c == 'e' || c == 'E')
            {
                lexer.Append();
                return GoTo(context, 7);
            }
            return EndsNumber(context, c);
        }
        return true;
    }

    static bool State7(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        if (!lexer.ReadNextChar())
            return false;
        int c = lexer.m_Current;
        if (!IsDigit(c) && c != '+' && c != '-')
            return false;
        lexer.Append();
        return GoTo(context, 8);
    }

    static bool State8(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        while (lexer.ReadNextChar())
        {
            int c = lexer.m_Current;
            if (IsDigit(c))
            {
                lexer.Append();
                continue;
            }
            return EndsNumber(context, c);
        }
        return true;
    }

    // One letter of a literal; the last one completes the token.
    static bool Letter(FsmContext context, char expected, int next, bool completes)
    {
        JsonLexer lexer = context.Lexer;
        if (!lexer.ReadNextChar() || lexer.m_Current != expected)
            return false;
        return completes ? Deliver(context, next) : GoTo(context, next);
    }

    static bool State9(FsmContext context) { return Letter(context, 'r', 10, false); }
    static bool State10(FsmContext context) { return Letter(context, 'u', 11, false); }
    static bool State11(FsmContext context) { return Letter(context, 'e', 1, true); }
    static bool State12(FsmContext context) { return Letter(context, 'a', 13, false); }
    static bool State13(FsmContext context) { return Letter(context, 'l', 14, false); }
    static bool State14(FsmContext context) { return Letter(context, 's', 15, false); }
    static bool State15(FsmContext context) { return Letter(context, 'e', 1, true); }
    static bool State16(FsmContext context) { return Letter(context, 'u', 17, false); }
    static bool State17(FsmContext context) { return Letter(context, 'l', 18, false); }
    static bool State18(FsmContext context) { return Letter(context, 'l', 1, true); }

    // The characters of a string up to its closing quote, which is pushed back and delivered apart.
    static bool StringCharacters(FsmContext context, int quote, int self, int closing)
    {
        JsonLexer lexer = context.Lexer;
        while (lexer.ReadNextChar())
        {
            int c = lexer.m_Current;
            if (c == quote)
            {
                lexer.PushBack();
                return Deliver(context, closing);
            }
            if (c == '\\')
            {
                context.ReturnState = self;
                return GoTo(context, 21);
            }
            if (c < 0x20 && lexer.Strict)
                return false;
            lexer.Append();
        }
        return true;
    }

    static bool State19(FsmContext context)
    {
        return StringCharacters(context, '"', 19, 20);
    }

    static bool State20(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        if (!lexer.ReadNextChar() || lexer.m_Current != '"')
            return false;
        return Deliver(context, 1);
    }

    static bool State21(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        if (!lexer.ReadNextChar())
            return false;
        switch (lexer.m_Current)
        {
        case '"':
        case '\'':
        case '/':
        case '\\':
            lexer.m_Buffer.Append((char)lexer.m_Current);
            break;
        case 'b':
            lexer.m_Buffer.Append('\b');
            break;
        case 'f':
            lexer.m_Buffer.Append('\f');
            break;
        case 'n':
            lexer.m_Buffer.Append('\n');
            break;
        case 'r':
            lexer.m_Buffer.Append('\r');
            break;
        case 't':
            lexer.m_Buffer.Append('\t');
            break;
        case 'u':
            lexer.m_CodeUnit = 0;
            lexer.m_CodeWeight = 4096;
            lexer.m_CodeDigits = 0;
            return GoTo(context, 22);
        default:
            return false;
        }
        return GoTo(context, context.ReturnState);
    }

    // Surrogate halves are kept one by one, as written, so a lone half survives unchanged.
    static bool State22(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        while (lexer.ReadNextChar())
        {
            int value = HexValue(lexer.m_Current);
            if (value < 0)
                return false;
            lexer.m_CodeUnit += value * lexer.m_CodeWeight;
            lexer.m_CodeWeight /= 16;
            if (++lexer.m_CodeDigits == 4)
            {
                lexer.m_Buffer.Append((char)lexer.m_CodeUnit);
                return GoTo(context, context.ReturnState);
            }
        }
        return true;
    }

    static bool State23(FsmContext context)
    {
        return StringCharacters(context, '\'', 23, 24);
    }

    static bool State24(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        if (!lexer.ReadNextChar() || lexer.m_Current != '\'')
            return false;
        lexer.m_Current = '"';
        return Deliver(context, 1);
    }

    static bool State25(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        if (!lexer.ReadNextChar())
            return false;
        if (lexer.m_Current == '*')
            return GoTo(context, 27);
        if (lexer.m_Current == '/')
            return GoTo(context, 26);
        return false;
    }

    static bool State26(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        while (lexer.ReadNextChar())
        {
            if (lexer.m_Current == '\n')
                return GoTo(context, 1);
        }
        return true;
    }

    static bool State27(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        while (lexer.ReadNextChar())
        {
            if (lexer.m_Current == '*')
                return GoTo(context, 28);
        }
        return true;
    }

    static bool State28(FsmContext context)
    {
        JsonLexer lexer = context.Lexer;
        while (lexer.ReadNextChar())
        {
            if (lexer.m_Current == '/')
                return GoTo(context, 1);
            if (lexer.m_Current != '*')
                return GoTo(context, 27);
        }
        return true;
    }
}
}
