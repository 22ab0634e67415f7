using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The older name of the on-screen keyboard, without the cancel query; the same native keyboard is
// behind it.
public sealed class iPhoneKeyboard
{
    // The native keyboard record; zero when none was made or after Destroy.
    internal IntPtr keyboardHandle;

    public iPhoneKeyboard(string text, KeyboardType keyboardType, bool autocorrection, bool multiline, bool secure,
                          bool alert, string textPlaceholder)
    {
        iPhoneKeyboard_InternalConstructorHelperArguments arguments =
            new iPhoneKeyboard_InternalConstructorHelperArguments();
        arguments.text = text;
        arguments.textPlaceholder = textPlaceholder;
        arguments.keyboardType = unchecked((uint)keyboardType);
        arguments.autocorrection = autocorrection ? 1u : 0u;
        arguments.multiline = multiline ? 1u : 0u;
        arguments.secure = secure ? 1u : 0u;
        arguments.alert = alert ? 1u : 0u;
        iPhoneKeyboard_InternalConstructorHelper(arguments);
    }

    ~iPhoneKeyboard() { Destroy(); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void iPhoneKeyboard_InternalConstructorHelper(iPhoneKeyboard_InternalConstructorHelperArguments arguments);

    // Releases the native record; the keyboard stays on screen.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Destroy();

    public static iPhoneKeyboard Open(string text, KeyboardType keyboardType, bool autocorrection, bool multiline,
                                      bool secure, bool alert, string textPlaceholder)
    {
        return new iPhoneKeyboard(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
    }

    public static iPhoneKeyboard Open(string text, KeyboardType keyboardType, bool autocorrection, bool multiline,
                                      bool secure, bool alert)
    {
        return Open(text, keyboardType, autocorrection, multiline, secure, alert, "");
    }

    public static iPhoneKeyboard Open(string text, KeyboardType keyboardType, bool autocorrection, bool multiline,
                                      bool secure)
    {
        return Open(text, keyboardType, autocorrection, multiline, secure, false, "");
    }

    public static iPhoneKeyboard Open(string text, KeyboardType keyboardType, bool autocorrection, bool multiline)
    {
        return Open(text, keyboardType, autocorrection, multiline, false, false, "");
    }

    public static iPhoneKeyboard Open(string text, KeyboardType keyboardType, bool autocorrection)
    {
        return Open(text, keyboardType, autocorrection, false, false, false, "");
    }

    public static iPhoneKeyboard Open(string text, KeyboardType keyboardType)
    {
        return Open(text, keyboardType, true, false, false, false, "");
    }

    public static iPhoneKeyboard Open(string text)
    {
        return Open(text, KeyboardType.Default, true, false, false, false, "");
    }

    public extern string text
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // Hides the text field shown with the keyboard.
    public extern static bool hideInput
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // Setting true shows the keyboard again with this object's layout, options and placeholder and
    // no text; false hides it.
    public extern bool active
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool done
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // Where the shell last reported the keyboard on screen.
    public extern static Rect area
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static bool visible
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }
}
}
