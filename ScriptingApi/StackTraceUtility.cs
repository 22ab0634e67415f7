using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace OrvunEngine
{
// The text of call stacks and exceptions in the engine's form, one frame a line:
// "Namespace.Class:Method(ParamType, ParamType) (at file:line)". Native code reads the file and
// line of a logged exception from the "(at " entries.
public class StackTraceUtility
{
    static string projectFolder = "";

    const string kLocationPrefix = " (at ";
    const string kRuntimeLocation = " in ";
    const string kRethrowPrefix = "Rethrow as ";
    // The frames that asked for a trace end the interesting part of it.
    const string kExtractStackTraceFrame = "at OrvunEngine.StackTraceUtility.ExtractStackTrace";
    static readonly string[] kDroppedFrames = { "(wrapper managed-to-native)", "(wrapper runtime-invoke)",
                                                "(wrapper delegate-invoke)", "at OrvunEngine.ScriptCallBatch.Run" };
    static readonly string[] kSystemFramePrefixes = { "at System.", "at Mono.", "System.", "Mono.",
                                                      "at (wrapper ", "at OrvunEngine.SetupCoroutine" };

    static void SetProjectFolder(string folder)
    {
        projectFolder = folder;
    }

    public static string ExtractStackTrace()
    {
        return FormatStackTrace(new StackTrace(1, true));
    }

    static bool IsSystemFrameLine(object line)
    {
        string text = (string)line;
        foreach (string prefix in kSystemFramePrefixes)
        {
            if (text.StartsWith(prefix))
                return true;
        }
        return false;
    }

    static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)
    {
        if (exceptionObject == null)
            throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
        Exception exception = exceptionObject as Exception;
        if (exception == null)
            throw new ArgumentException("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");

        StringBuilder builder = new StringBuilder(exception.StackTrace == null ? 512 : exception.StackTrace.Length * 2);
        message = "";
        string trace = "";
        for (Exception current = exception; current != null; current = current.InnerException)
        {
            trace = trace.Length == 0 ? current.StackTrace : current.StackTrace + "\n" + trace;
            string description = current.GetType().Name;
            if (current.Message != null && current.Message.Trim().Length != 0)
                description = description + ": " + current.Message;
            message = description;
            if (current.InnerException != null)
                trace = kRethrowPrefix + description + "\n" + trace;
        }
        builder.Append(trace + "\n");
        builder.Append(FormatStackTrace(new StackTrace(1, true)));
        stackTrace = builder.ToString();
    }

    // Turns the runtime's own trace text ("at N.C.M () [0x0001] in /file.cs:12") into the engine's form.
    static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
    {
        if (oldString == null)
            return String.Empty;
        string[] lines = oldString.Split('\n');
        StringBuilder builder = new StringBuilder(oldString.Length);
        for (int i = 0; i < lines.Length; ++i)
            lines[i] = lines[i].Trim();

        for (int i = 0; i < lines.Length; ++i)
        {
            string line = lines[i];
            if (line.Length == 0 || line[0] == '\n' || line.StartsWith("--- End of inner exception"))
                continue;
            if (stripEngineInternalInformation && line.StartsWith(kExtractStackTraceFrame))
                break;
            if (stripEngineInternalInformation && i < lines.Length - 1 && IsSystemFrameLine(line))
            {
                if (IsSystemFrameLine(lines[i + 1]))
                    continue;
                int location = line.IndexOf(kRuntimeLocation);
                if (location != -1)
                    line = line.Substring(0, location);
            }
            if (IsDroppedFrame(line))
                continue;
            if (stripEngineInternalInformation && line.StartsWith("(") && line.EndsWith(")"))
                continue;
            if (line.StartsWith("at "))
                line = line.Substring(3);
            line = RemoveILOffset(line);
            line = RemoveUnknownLocation(line);
            if (projectFolder.Length != 0)
                line = line.Replace(projectFolder, "");
            line = line.Replace('\\', '/');
            int at = line.LastIndexOf(kRuntimeLocation);
            if (at != -1)
                line = line.Substring(0, at) + kLocationPrefix + line.Substring(at + kRuntimeLocation.Length) + ")";
            builder.Append(line);
            builder.Append('\n');
        }
        return builder.ToString();
    }

    static bool IsDroppedFrame(string line)
    {
        foreach (string marker in kDroppedFrames)
        {
            if (line.Contains(marker))
                return true;
        }
        return false;
    }

    // " [0x00012]" is the IL offset of the frame.
    static string RemoveILOffset(string line)
    {
        int start = line.IndexOf(" [0x");
        if (start == -1)
            return line;
        int end = line.IndexOf(']', start);
        return end == -1 ? line : line.Remove(start, end - start + 1);
    }

    // Frames of assemblies without debug symbols carry " in <module id>:0", which is no location.
    static string RemoveUnknownLocation(string line)
    {
        int at = line.LastIndexOf(kRuntimeLocation);
        if (at == -1)
            return line;
        string location = line.Substring(at + kRuntimeLocation.Length);
        return location.StartsWith("<") && location.EndsWith(">:0") ? line.Substring(0, at) : line;
    }

    static string FormatStackTrace(StackTrace trace)
    {
        StringBuilder builder = new StringBuilder(255);
        for (int i = 0; i < trace.FrameCount; ++i)
        {
            StackFrame frame = trace.GetFrame(i);
            MethodBase method = frame.GetMethod();
            if (method == null || method.DeclaringType == null)
                continue;
            Type type = method.DeclaringType;
            if (!String.IsNullOrEmpty(type.Namespace))
                builder.Append(type.Namespace).Append('.');
            builder.Append(type.Name).Append(':').Append(method.Name).Append('(');
            ParameterInfo[] parameters = method.GetParameters();
            for (int p = 0; p < parameters.Length; ++p)
            {
                if (p != 0)
                    builder.Append(", ");
                builder.Append(parameters[p].ParameterType.Name);
            }
            builder.Append(')');
            string file = frame.GetFileName();
            // Frames of the logging class are shown without their location.
            if (file != null && !(type.Name == "Debug" && type.Namespace == "OrvunEngine"))
            {
                if (projectFolder.Length != 0 && file.StartsWith(projectFolder))
                    file = file.Substring(projectFolder.Length);
                builder.Append(kLocationPrefix).Append(file).Append(':').Append(frame.GetFileLineNumber()).Append(')');
            }
            builder.Append('\n');
        }
        return builder.ToString();
    }
}
}
