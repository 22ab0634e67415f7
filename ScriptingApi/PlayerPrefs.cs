using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Integers, floats and strings under string keys, kept across launches. "@" in a key reads as "_".
public sealed class PlayerPrefs
{
    const string kNotStoredMessage = "Could not store the preference value";

    [MethodImpl(MethodImplOptions.InternalCall)] extern static bool TrySetInt(string key, int value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern static bool TrySetFloat(string key, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern static bool TrySetSetString(string key, string value);

    public static void SetInt(string key, int value)
    {
        if (!TrySetInt(key, value))
            throw new PlayerPrefsStoreException(kNotStoredMessage);
    }

    public static void SetFloat(string key, float value)
    {
        if (!TrySetFloat(key, value))
            throw new PlayerPrefsStoreException(kNotStoredMessage);
    }

    public static void SetString(string key, string value)
    {
        if (!TrySetSetString(key, value))
            throw new PlayerPrefsStoreException(kNotStoredMessage);
    }

    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int GetInt(string key, int defaultValue);
    public static int GetInt(string key) { return GetInt(key, 0); }
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static float GetFloat(string key, float defaultValue);
    public static float GetFloat(string key) { return GetFloat(key, 0.0f); }
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string GetString(string key, string defaultValue);
    public static string GetString(string key) { return GetString(key, ""); }

    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool HasKey(string key);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void DeleteKey(string key);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void DeleteAll();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Save();
}
}
