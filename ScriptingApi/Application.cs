using System;
using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Text;

namespace OrvunEngine
{
// The running application: levels and their loading, quitting, versions, frame rate, calls out to
// a hosting page (only logged here) and the script log callback.
public sealed class Application
{
    public delegate void LogCallback(string condition, string stackTrace, LogType type);

    static LogCallback s_LogCallback;

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void Quit();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void CancelQuit();

    public extern static int loadedLevel
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static string loadedLevelName
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // A load by index passes a null name, a load by name index -1. Null when the level is unknown.
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static AsyncOperation LoadLevelAsync(string monoLevelName, int index, bool additive,
                                                bool mustCompleteNextFrame);

    public static void LoadLevel(int index)
    {
        LoadLevelAsync(null, index, false, true);
    }

    public static void LoadLevel(string name)
    {
        LoadLevelAsync(name, -1, false, true);
    }

    public static AsyncOperation LoadLevelAsync(int index)
    {
        return LoadLevelAsync(null, index, false, false);
    }

    public static AsyncOperation LoadLevelAsync(string levelName)
    {
        return LoadLevelAsync(levelName, -1, false, false);
    }

    public static AsyncOperation LoadLevelAdditiveAsync(int index)
    {
        return LoadLevelAsync(null, index, true, false);
    }

    public static AsyncOperation LoadLevelAdditiveAsync(string levelName)
    {
        return LoadLevelAsync(levelName, -1, true, false);
    }

    public static void LoadLevelAdditive(int index)
    {
        LoadLevelAsync(null, index, true, true);
    }

    public static void LoadLevelAdditive(string name)
    {
        LoadLevelAsync(name, -1, true, true);
    }

    public extern static bool isLoadingLevel
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static int levelCount
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static float GetStreamProgressForLevel(int levelIndex);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static float GetStreamProgressForLevelByName(string levelName);

    public static float GetStreamProgressForLevel(string levelName)
    {
        return GetStreamProgressForLevelByName(levelName);
    }

    public extern static int streamedBytes
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool CanStreamedLevelBeLoaded(int levelIndex);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool CanStreamedLevelBeLoadedByName(string levelName);

    public static bool CanStreamedLevelBeLoaded(string levelName)
    {
        return CanStreamedLevelBeLoadedByName(levelName);
    }

    public extern static bool isPlaying
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static bool isEditor
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static bool isWebPlayer
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static bool isRuntimePlayer
    {
        get { return !isEditor; }
    }

    public extern static PlatformCode platform
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // Into the documents folder at the end of the frame, the screen size times superSize (0 to 16).
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void CaptureScreenshot(string filename, int superSize);

    public static void CaptureScreenshot(string filename)
    {
        CaptureScreenshot(filename, 0);
    }

    public extern static bool runInBackground
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void DontDestroyOnLoad(Object mono);

    public extern static string dataPath
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static string streamingAssetsPath
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // The documents folder, kept between runs.
    public extern static string persistentDataPath
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // The caches folder, which the system may empty.
    public extern static string temporaryCachePath
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static DeviceLanguage systemLanguage
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static ReachabilityState internetReachability
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void OpenURL(string url);

    public extern static string srcValue
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static string absoluteURL
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static string absoluteURLAlias
    {
        get { return absoluteURL; }
    }

    public static void ExternalCall(string functionName, params object[] args)
    {
        Internal_ExternalCall(BuildCallText(functionName, args));
    }

    // A statement for the hosting page: one semicolon is added when the text does not end in one.
    public static void ExternalScript(string script)
    {
        if (script.Length > 0 && script[script.Length - 1] != ';')
            script += ';';
        Internal_ExternalCall(script);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void Internal_ExternalCall(string script);

    static string BuildCallText(string functionName, object[] args)
    {
        StringBuilder text = new StringBuilder(functionName);
        text.Append('(');
        for (int i = 0; i < args.Length; ++i)
        {
            if (i > 0)
                text.Append(", ");
            text.Append(ToScriptLiteral(args[i]));
        }
        text.Append(')').Append(';');
        return text.ToString();
    }

    static string ToScriptLiteral(object value)
    {
        if (value == null)
            return "null";
        if (value is string)
        {
            string escaped = ((string)value).Replace("\\", "\\\\").Replace("\"", "\\\"").Replace("\n", "\\n")
                                 .Replace("\r", "\\r").Replace("\0", "").Replace("\u2028", "").Replace("\u2029", "");
            return '"' + escaped + '"';
        }
        if (value is int || value is uint || value is short || value is ushort || value is byte)
            return value.ToString();
        if (value is float)
            return ((float)value).ToString(NumberFormatInfo.InvariantInfo);
        if (value is double)
            return ((double)value).ToString(NumberFormatInfo.InvariantInfo);
        if (value is char)
            return (char)value == '"' ? "\"\\\"\"" : "\"" + value + "\"";
        IList list = value as IList;
        if (list != null)
        {
            StringBuilder text = new StringBuilder("[");
            int count = list.Count;
            for (int i = 0; i < count; ++i)
            {
                if (i > 0)
                    text.Append(", ");
                text.Append(ToScriptLiteral(list[i]));
            }
            return text.Append(']').ToString();
        }
        return ToScriptLiteral(value.ToString());
    }

    public extern static string orvunVersion
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static int GetBuildOrvunVersion();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static int GetNumericOrvunVersion(string version);

    public extern static bool webSecurityEnabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static string webSecurityHostUrl
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // 0 ends the process abnormally, 1 logs a fatal error, 2 aborts.
    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern static void CommitSuicide(int mode);

    public extern static int targetFrameRate
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static ThreadPriority backgroundLoadingPriority
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // Done at once when every kind is granted already, or when another request is pending (that
    // one is logged); otherwise done when the user answers.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static AsyncOperation RequestUserAuthorization(UserAuthorization mode);

    // True when every kind in the mode has been granted.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool HasUserAuthorization(UserAuthorization mode);

    // The answer to the pending request; remember is not used.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void ReplyToUserAuthorizationRequest(bool reply, bool remember);

    public static void ReplyToUserAuthorizationRequest(bool reply)
    {
        ReplyToUserAuthorizationRequest(reply, false);
    }

    // The kinds the pending request asks for, 0 when none.
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static int GetUserAuthorizationRequestMode_Internal();

    public static UserAuthorization GetUserAuthorizationRequestMode()
    {
        return (UserAuthorization)GetUserAuthorizationRequestMode_Internal();
    }

    // One handler for every logged message, on the main thread only.
    public static void SetLogCallback(LogCallback handler)
    {
        s_LogCallback = handler;
        SetLogCallbackDefined(handler != null, false);
    }

    // The handler also receives messages logged on other threads and must be safe there.
    public static void SetLogCallbackAnyThread(LogCallback handler)
    {
        s_LogCallback = handler;
        SetLogCallbackDefined(handler != null, true);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void SetLogCallbackDefined(bool defined, bool threaded);

    // Called by native code, by name, for every message logged while a handler is set.
    static void CallLogCallback(string logString, string stackTrace, LogType type)
    {
        if (s_LogCallback != null)
            s_LogCallback(logString, stackTrace, type);
    }
}
}
