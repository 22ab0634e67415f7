using System;

namespace OrvunEngine
{
// Raised by the PlayerPrefs setters when the store refuses the value.
public sealed class PlayerPrefsStoreException : Exception
{
    public PlayerPrefsStoreException(string message) : base(message) {}
}
}
