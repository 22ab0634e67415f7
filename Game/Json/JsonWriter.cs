using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;

namespace OrvunGame.Json
{
// JSON text from a sequence of calls: checks their order, places commas, lays the text out when
// asked, escapes strings and formats numbers the same way in every locale.
public class JsonWriter
{
    static readonly NumberFormatInfo s_NumberFormat = NumberFormatInfo.InvariantInfo;
    const string kNameSeparator = ": ";
    const string kFractionalSuffix = ".0";

    JsonWriterScope m_Scope;
    Stack<JsonWriterScope> m_Scopes;
    bool m_ReachedEnd;
    readonly char[] m_HexBuffer = new char[4];
    int m_Indentation;
    int m_IndentWidth;
    readonly StringBuilder m_OwnBuffer;
    bool m_Indented;
    bool m_Validate;
    readonly TextWriter m_Output;

    public JsonWriter()
    {
        m_OwnBuffer = new StringBuilder();
        m_Output = new StringWriter(m_OwnBuffer, CultureInfo.InvariantCulture);
        Init();
    }

    public JsonWriter(StringBuilder builder)
    {
        if (builder == null)
            throw new ArgumentNullException("builder");
        m_Output = new StringWriter(builder, CultureInfo.InvariantCulture);
        Init();
    }

    public JsonWriter(TextWriter writer)
    {
        if (writer == null)
            throw new ArgumentNullException("writer");
        m_Output = writer;
        Init();
    }

    void Init()
    {
        m_Scope = new JsonWriterScope();
        m_Scopes = new Stack<JsonWriterScope>();
        m_Scopes.Push(m_Scope);
        m_ReachedEnd = false;
        m_Indentation = 0;
        m_IndentWidth = 4;
        m_Indented = false;
        m_Validate = true;
    }

    // A width of 0 leaves nothing to rescale from, so the indentation starts again from 0.
    public int IndentWidth
    {
        get { return m_IndentWidth; }
        set
        {
            m_Indentation = m_IndentWidth == 0 ? 0 : m_Indentation / m_IndentWidth * value;
            m_IndentWidth = value;
        }
    }

    public bool Indented
    {
        get { return m_Indented; }
        set { m_Indented = value; }
    }

    public bool ValidateOrder
    {
        get { return m_Validate; }
        set { m_Validate = value; }
    }

    public TextWriter Output
    {
        get { return m_Output; }
    }

    public void BeginArray()
    {
        CheckOrder(JsonWriterCheck.NotInNamePosition);
        BreakLine(true);
        Emit("[");
        OpenScope(true);
    }

    public void EndArray()
    {
        CheckOrder(JsonWriterCheck.CloseArray);
        CloseScope("]");
    }

    public void BeginObject()
    {
        CheckOrder(JsonWriterCheck.NotInNamePosition);
        BreakLine(true);
        Emit("{");
        OpenScope(false);
    }

    public void EndObject()
    {
        CheckOrder(JsonWriterCheck.CloseObject);
        CloseScope("}");
    }

    public void WriteMemberName(string name)
    {
        CheckOrder(JsonWriterCheck.NamePosition);
        BreakLine(true);
        EmitQuoted(name);
        if (m_Indented)
        {
            m_Scope.NameWidth = Math.Max(m_Scope.NameWidth, name.Length);
            m_Output.Write(new string(' ', m_Scope.NameWidth - name.Length + 1));
            m_Output.Write(kNameSeparator);
        }
        else
        {
            m_Output.Write(':');
        }
        m_Scope.AwaitingValue = true;
    }

    public void Write(bool value)
    {
        CheckOrder(JsonWriterCheck.ValuePosition);
        BreakLine(true);
        Emit(value ? "true" : "false");
        m_Scope.AwaitingValue = false;
    }

    public void Write(int value)
    {
        WriteNumber(value.ToString(s_NumberFormat));
    }

    public void Write(long value)
    {
        WriteNumber(value.ToString(s_NumberFormat));
    }

    public void Write(ulong value)
    {
        WriteNumber(value.ToString(s_NumberFormat));
    }

    public void Write(decimal value)
    {
        WriteNumber(value.ToString(s_NumberFormat));
    }

    // JSON has no text for NaN or the infinities; a reader would refuse whatever stood there.
    public void Write(double value)
    {
        if (Double.IsNaN(value) || Double.IsInfinity(value))
            throw new JsonError("JSON cannot hold the number " + value.ToString(s_NumberFormat));
        CheckOrder(JsonWriterCheck.ValuePosition);
        BreakLine(true);
        string text = value.ToString("G15", s_NumberFormat);
        Emit(text);
        if (text.IndexOf('.') < 0 && text.IndexOf('E') < 0)
            m_Output.Write(kFractionalSuffix);
        m_Scope.AwaitingValue = false;
    }

    public void Write(string value)
    {
        CheckOrder(JsonWriterCheck.ValuePosition);
        BreakLine(true);
        if (value == null)
            Emit("null");
        else
            EmitQuoted(value);
        m_Scope.AwaitingValue = false;
    }

    public void Reset()
    {
        m_ReachedEnd = false;
        m_Scopes.Clear();
        m_Scope = new JsonWriterScope();
        m_Scopes.Push(m_Scope);
        if (m_OwnBuffer != null)
            m_OwnBuffer.Length = 0;
    }

    public override string ToString()
    {
        return m_OwnBuffer == null ? String.Empty : m_OwnBuffer.ToString();
    }

    void WriteNumber(string digits)
    {
        CheckOrder(JsonWriterCheck.ValuePosition);
        BreakLine(true);
        Emit(digits);
        m_Scope.AwaitingValue = false;
    }

    void OpenScope(bool array)
    {
        m_Scope = new JsonWriterScope();
        m_Scope.InArray = array;
        m_Scope.InObject = !array;
        m_Scopes.Push(m_Scope);
        if (m_Indented)
            m_Indentation += m_IndentWidth;
    }

    void CloseScope(string closer)
    {
        BreakLine(false);
        // Unchecked calls may close more levels than were opened; the top level stays.
        if (m_Scopes.Count > 1)
            m_Scopes.Pop();
        if (m_Scopes.Count == 1)
        {
            m_ReachedEnd = true;
        }
        else
        {
            m_Scope = m_Scopes.Peek();
            m_Scope.AwaitingValue = false;
        }
        if (m_Indented)
            m_Indentation -= m_IndentWidth;
        Emit(closer);
    }

    void CheckOrder(JsonWriterCheck check)
    {
        if (!m_Scope.AwaitingValue)
            m_Scope.ItemCount++;
        if (!m_Validate)
            return;
        if (m_ReachedEnd)
            throw new JsonError("A complete JSON text has already been written");
        switch (check)
        {
        case JsonWriterCheck.CloseArray:
            if (!m_Scope.InArray)
                throw new JsonError("Can't close an array here");
            break;
        case JsonWriterCheck.CloseObject:
            if (!m_Scope.InObject || m_Scope.AwaitingValue)
                throw new JsonError("Can't close an object here");
            break;
        case JsonWriterCheck.NotInNamePosition:
            if (m_Scope.InObject && !m_Scope.AwaitingValue)
                throw new JsonError("Expected a member name, not an array or object");
            break;
        case JsonWriterCheck.NamePosition:
            if (!m_Scope.InObject)
                throw new JsonError("A member name can only be written inside an object");
            if (m_Scope.AwaitingValue)
                throw new JsonError("A member name can't follow a member name");
            break;
        case JsonWriterCheck.ValuePosition:
            if (!m_Scope.InArray && !(m_Scope.InObject && m_Scope.AwaitingValue))
                throw new JsonError("A value can only be written in an array or after a member name");
            break;
        }
    }

    void BreakLine(bool withComma)
    {
        if (withComma && !m_Scope.AwaitingValue && m_Scope.ItemCount > 1)
            m_Output.Write(',');
        if (m_Indented && !m_Scope.AwaitingValue)
            m_Output.Write('\n');
    }

    void Emit(string text)
    {
        if (m_Indented && !m_Scope.AwaitingValue)
            m_Output.Write(new string(' ', m_Indentation));
        m_Output.Write(text);
    }

    void EmitQuoted(string text)
    {
        Emit(String.Empty);
        m_Output.Write('"');
        foreach (char c in text)
        {
            switch (c)
            {
            case '\b':
                m_Output.Write("\\b");
                continue;
            case '\t':
                m_Output.Write("\\t");
                continue;
            case '\n':
                m_Output.Write("\\n");
                continue;
            case '\f':
                m_Output.Write("\\f");
                continue;
            case '\r':
                m_Output.Write("\\r");
                continue;
            case '"':
            case '\\':
                m_Output.Write('\\');
                m_Output.Write(c);
                continue;
            }
            if (c >= 32 && c <= 126)
            {
                m_Output.Write(c);
                continue;
            }
            ToHex4(c);
            m_Output.Write("\\u");
            m_Output.Write(m_HexBuffer);
        }
        m_Output.Write('"');
    }

    void ToHex4(int code)
    {
        for (int i = 3; i >= 0; --i)
        {
            int digit = code & 15;
            m_HexBuffer[i] = (char)(digit < 10 ? '0' + digit : 'A' + digit - 10);
            code >>= 4;
        }
    }
}
}
