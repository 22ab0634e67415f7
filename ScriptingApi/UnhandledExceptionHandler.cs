using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
internal class UnhandledExceptionHandler
{
    // Called by native code, by name, each time the engine assembly was loaded.
    static void RegisterUECatcher()
    {
        AppDomain.CurrentDomain.UnhandledException += new UnhandledExceptionEventHandler(HandleUnhandledException);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void HandleUnhandledException(object sender, object args);
}
}
