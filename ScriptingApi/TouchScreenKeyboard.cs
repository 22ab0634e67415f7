using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The device's on-screen keyboard, shown as soon as the object is made. The device shows one
// keyboard: the text, states, visibility and area every keyboard object reports are its.
public sealed class TouchScreenKeyboard
{
    // The native keyboard record; zero when none was made or after Destroy.
    internal IntPtr keyboardHandle;

    public TouchScreenKeyboard(string text, KeyboardType keyboardType, bool autocorrection, bool multiline, bool secure,
                               bool alert, string textPlaceholder)
    {
        TouchScreenKeyboard_InternalConstructorHelperArguments arguments =
            new TouchScreenKeyboard_InternalConstructorHelperArguments();
        arguments.keyboardType = unchecked((uint)keyboardType);
        arguments.autocorrection = autocorrection ? 1u : 0u;
        arguments.multiline = multiline ? 1u : 0u;
        arguments.secure = secure ? 1u : 0u;
        arguments.alert = alert ? 1u : 0u;
        TouchScreenKeyboard_InternalConstructorHelper(ref arguments, text, textPlaceholder);
    }

    ~TouchScreenKeyboard() { Destroy(); }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void TouchScreenKeyboard_InternalConstructorHelper(
        ref TouchScreenKeyboard_InternalConstructorHelperArguments arguments, string text, string textPlaceholder);

    // Releases the native record; the keyboard stays on screen.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Destroy();

    public static TouchScreenKeyboard Open(string text, KeyboardType keyboardType, bool autocorrection, bool multiline,
                                           bool secure, bool alert, string textPlaceholder)
    {
        return new TouchScreenKeyboard(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
    }

    public static TouchScreenKeyboard Open(string text, KeyboardType keyboardType, bool autocorrection, bool multiline,
                                           bool secure, bool alert)
    {
        return Open(text, keyboardType, autocorrection, multiline, secure, alert, "");
    }

    public static TouchScreenKeyboard Open(string text, KeyboardType keyboardType, bool autocorrection, bool multiline,
                                           bool secure)
    {
        return Open(text, keyboardType, autocorrection, multiline, secure, false, "");
    }

    public static TouchScreenKeyboard Open(string text, KeyboardType keyboardType, bool autocorrection, bool multiline)
    {
        return Open(text, keyboardType, autocorrection, multiline, false, false, "");
    }

    public static TouchScreenKeyboard Open(string text, KeyboardType keyboardType, bool autocorrection)
    {
        return Open(text, keyboardType, autocorrection, false, false, false, "");
    }

    public static TouchScreenKeyboard Open(string text, KeyboardType keyboardType)
    {
        return Open(text, keyboardType, true, false, false, false, "");
    }

    public static TouchScreenKeyboard Open(string text)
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

    public extern bool wasCanceled
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // Where the keyboard's field has its caret: an index into the text, its length at the end.
    public extern int caret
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
