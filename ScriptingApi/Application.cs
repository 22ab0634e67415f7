namespace OrvunEngine
{
public sealed class Application
{
    public delegate void LogCallback(string condition, string stackTrace, LogType type);

    static LogCallback s_LogCallback;

    public static void SetLogCallback(LogCallback handler)
    {
        s_LogCallback = handler;
    }

    // Called by native code, by name, for every message logged while a handler is set.
    static void CallLogCallback(string logString, string stackTrace, LogType type)
    {
        if (s_LogCallback != null)
            s_LogCallback(logString, stackTrace, type);
    }
}
}
