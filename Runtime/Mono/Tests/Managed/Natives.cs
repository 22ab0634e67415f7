using System;
using System.Runtime.CompilerServices;

namespace ScriptingTests
{
public class Natives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseNull();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseLongArgument(int length);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseOutOfRange();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseSecurity();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseOrvun();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseNoMessage();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static object CheckNotNull(object value);
    // The instance ID of the text asset or script asset behind the wrapper; raises when there is none.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int TextAssetID(OrvunEngine.Object wrapper);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int MonoScriptID(OrvunEngine.Object wrapper);

    // The instance ID, or "<exception class>|<message>" of what the conversion raised.
    public static string CatchConversion(OrvunEngine.Object wrapper, bool asScript)
    {
        try
        {
            return (asScript ? MonoScriptID(wrapper) : TextAssetID(wrapper)).ToString();
        }
        catch (Exception e)
        {
            return e.GetType().FullName + "|" + e.Message;
        }
    }

    // "<exception class>|<message>" of what the action raised, or "none".
    public static string Catch(int which)
    {
        try
        {
            switch (which)
            {
                case 0: RaiseNull(); break;
                case 1: RaiseLongArgument(6000); break;
                case 2: RaiseOutOfRange(); break;
                case 3: RaiseSecurity(); break;
                case 4: RaiseOrvun(); break;
                case 5: RaiseNoMessage(); break;
                case 6: CheckNotNull(null); break;
                case 7: CheckNotNull("present"); break;
            }
        }
        catch (Exception e)
        {
            return e.GetType().FullName + "|" + e.Message;
        }
        return "none";
    }
}
}
