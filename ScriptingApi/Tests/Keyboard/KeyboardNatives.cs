using System.Runtime.CompilerServices;

namespace OrvunEngineTests
{
// The host's keyboard, as a scenario's "keyboard" lines work it, and what the shell's input shows.
public static class KeyboardNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Type(string text);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void MoveCaret(int characters);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void PressDone();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void PressCancel();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void NextTurn();
    // "type T autocorrection A appearance P secure S multiline M placeholder TEXT".
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string Shown();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool KeyboardUp();
}
}
