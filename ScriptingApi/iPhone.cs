using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace OrvunEngine
{
// Device questions: the generation, the vendor and advertising identifiers, and the backup
// exclusion of files. The nested wrappers hold a platform object that native code handed over as
// a pointer, retained while the wrapper lives.
public sealed class iPhone
{
    public extern static iPhoneGeneration generation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern static string vendorIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern static string advertisingIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern static bool advertisingTrackingEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void SetNoBackupFlag(string path);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void ResetNoBackupFlag(string path);

    [DllImport("__Internal")] extern static IntPtr OrvunNSObject_RetainObject(IntPtr obj);
    [DllImport("__Internal")] extern static void OrvunNSObject_ReleaseObject(IntPtr obj);
    [DllImport("__Internal")] extern static int OrvunNSError_Code(IntPtr error);
    [DllImport("__Internal")] extern static IntPtr OrvunNSError_Description(IntPtr error);
    [DllImport("__Internal")] extern static IntPtr OrvunNSError_Reason(IntPtr error);
    [DllImport("__Internal")] extern static IntPtr OrvunNSNotification_Name(IntPtr notification);

    // The platform's texts are UTF-8, ended by a zero byte; a null pointer reads as null.
    static string ReadUtf8(IntPtr text)
    {
        if (text == IntPtr.Zero)
            return null;
        int length = 0;
        while (Marshal.ReadByte(text, length) != 0)
            ++length;
        byte[] bytes = new byte[length];
        Marshal.Copy(text, bytes, 0, length);
        return Encoding.UTF8.GetString(bytes);
    }

    public sealed class NSError
    {
        readonly IntPtr _nativeError;

        public NSError(IntPtr nativeError)
        {
            _nativeError = nativeError;
            OrvunNSObject_RetainObject(_nativeError);
        }

        ~NSError()
        {
            OrvunNSObject_ReleaseObject(_nativeError);
        }

        public static NSError CreateNSError(IntPtr nativeError)
        {
            return nativeError == IntPtr.Zero ? null : new NSError(nativeError);
        }

        public int code { get { return OrvunNSError_Code(_nativeError); } }
        public string description { get { return ReadUtf8(OrvunNSError_Description(_nativeError)); } }
        public string reason { get { return ReadUtf8(OrvunNSError_Reason(_nativeError)); } }
    }

    public sealed class NSNotification
    {
        readonly IntPtr _nativeNotification;

        public NSNotification(IntPtr nativeNotification)
        {
            _nativeNotification = nativeNotification;
            OrvunNSObject_RetainObject(_nativeNotification);
        }

        ~NSNotification()
        {
            OrvunNSObject_ReleaseObject(_nativeNotification);
        }

        public static NSNotification CreateNSNotification(IntPtr nativeNotification)
        {
            return nativeNotification == IntPtr.Zero ? null : new NSNotification(nativeNotification);
        }

        public string name { get { return ReadUtf8(OrvunNSNotification_Name(_nativeNotification)); } }
    }
}
}
