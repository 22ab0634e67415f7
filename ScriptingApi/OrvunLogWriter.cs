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

    // Every other write of the base class ends in one of these two.
    public override void Write(char value)
    {
        WriteStringToOrvunLog(value.ToString());
    }

    public override void Write(string s)
    {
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
