using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace OrvunEngine
{
// The class library console's standard output, written to the engine console as it stands: no
// location, no line break added, and never through the log, so the script log callback does not see it.
public class OrvunLogWriter : TextWriter
{
    // Null prints nothing.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void WriteStringToOrvunLog(string s);

    // Installs a new writer each time; the engine calls it once, before scripts run.
    public static void Init()
    {
        Console.SetOut(new OrvunLogWriter());
    }

    public override Encoding Encoding
    {
        get { return Encoding.UTF8; }
    }

    // The first half of a character beyond the basic plane, until its second half comes: apart,
    // neither half is text the engine console can print, and the character would be lost.
    char pendingHighSurrogate;

    // Every other write of the base class ends in one of these three.
    public override void Write(char value)
    {
        Emit(value.ToString());
    }

    public override void Write(char[] buffer, int index, int count)
    {
        if (buffer == null)
            throw new ArgumentNullException("buffer");
        Emit(new string(buffer, index, count));
    }

    public override void Write(string s)
    {
        Emit(s);
    }

    void Emit(string s)
    {
        if (string.IsNullOrEmpty(s))
            return;
        if (pendingHighSurrogate != '\0')
        {
            s = pendingHighSurrogate + s;
            pendingHighSurrogate = '\0';
        }
        if (char.IsHighSurrogate(s[s.Length - 1]))
        {
            pendingHighSurrogate = s[s.Length - 1];
            s = s.Substring(0, s.Length - 1);
        }
        if (s.Length > 0)
            WriteStringToOrvunLog(s);
    }
}

// Called by the engine, by name, once the engine assembly is loaded.
internal static class ClassLibraryInitializer
{
    static void Init()
    {
        OrvunLogWriter.Init();
    }
}
}
