using System;
using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The device classes over the shell's bindings and the real host: each test runs in a process of
// its own.
public class DeviceTests
{
    [Test]
    public void TheGenerationFollowsTheModel()
    {
        object[] cases = {
            "iPhone2,1", 3, "iPod1,1", 4, "iPod2,1", 5, "iPod3,1", 6, "iPad1,1", 7, "iPhone3,1", 8, "iPhone3,3", 8,
            "iPod4,1", 9, "iPad2,1", 10, "iPad2,4", 10, "iPhone4,1", 11, "iPad3,1", 12, "iPad3,3", 12,
            "iPhone5,1", 13, "iPhone5,2", 13, "iPod5,1", 14, "iPad2,5", 15, "iPad2,7", 15, "iPad3,4", 16,
            "iPad3,6", 16, "iPhone5,3", 17, "iPhone5,4", 17, "iPhone6,1", 18, "iPhone6,2", 18,
            "iPhone1,1", 0, "iPhone7,2", 0, "iPad4,1", 0, "iPod6,1", 0, "AppleTV2,1", 0, "", 0,
        };
        for (int i = 0; i < cases.Length; i += 2)
        {
            string model = (string)cases[i];
            DeviceNatives.UseModel(model);
            Assert.AreEqual((iPhoneGeneration)(int)cases[i + 1], iPhone.generation, model);
            Assert.AreEqual((iPhoneGeneration)(int)cases[i + 1], iPhoneSettings.generation, model);
            Assert.AreEqual(model, iPhoneSettings.model, "model");
        }
    }

    [Test]
    public void IdentifiersAndTrackingComeFromTheProfile()
    {
        DeviceNatives.UseIdentifiers("0A1B2C3D-0000-4000-8000-000000000001", "FEDCBA98-0000-4000-8000-000000000002",
                                     true);
        Assert.AreEqual("0A1B2C3D-0000-4000-8000-000000000001", iPhone.vendorIdentifier);
        Assert.AreEqual("FEDCBA98-0000-4000-8000-000000000002", iPhone.advertisingIdentifier);
        Assert.AreEqual(true, iPhone.advertisingTrackingEnabled);
        DeviceNatives.UseIdentifiers("", "FEDCBA98-0000-4000-8000-000000000002", false);
        Assert.AreEqual("", iPhone.vendorIdentifier);
        Assert.AreEqual(false, iPhone.advertisingTrackingEnabled);
    }

    [Test]
    public void TheNoBackupFlagIsSetAndRemoved()
    {
        string path = Path.Combine(DeviceNatives.TestFolder(), "save.dat");
        File.WriteAllText(path, "progress");
        if (DeviceNatives.NoBackupAttribute(path) == -2)
        {
            Console.WriteLine("skipped: the test folder's filesystem keeps no user attributes");
            return;
        }
        Assert.AreEqual(-1, DeviceNatives.NoBackupAttribute(path));
        iPhone.SetNoBackupFlag(path);
        Assert.AreEqual(1, DeviceNatives.NoBackupAttribute(path));
        iPhone.ResetNoBackupFlag(path);
        Assert.AreEqual(-1, DeviceNatives.NoBackupAttribute(path));
        // A missing file is the platform's failure, which the call ignores.
        iPhone.SetNoBackupFlag(Path.Combine(DeviceNatives.TestFolder(), "missing.dat"));
    }

    [Test]
    public void ANullPointerMakesNoWrapperAndRetainsNothing()
    {
        // A retain of the null handle would be refused with a message.
        Natives.BeginLogCapture();
        Assert.AreEqual(null, iPhone.NSError.CreateNSError(IntPtr.Zero));
        Assert.AreEqual(null, iPhone.NSNotification.CreateNSNotification(IntPtr.Zero));
        GC.Collect();
        GC.WaitForPendingFinalizers();
        Assert.AreEqual(0, Natives.EndLogCapture().Length, "messages");
    }

    // Made in a method of its own so that no local keeps the wrapper alive. The maker's reference
    // is let go while the wrapper lives: the wrapper's own keeps the object readable.
    static void ReadError(IntPtr error)
    {
        iPhone.NSError wrapper = iPhone.NSError.CreateNSError(error);
        DeviceNatives.Release(error);
        Assert.AreEqual(-1009, wrapper.code);
        Assert.AreEqual("Zürich ist nicht erreichbar", wrapper.description);
        Assert.AreEqual("Keine Verbindung – 东京", wrapper.reason);
    }

    static void ReadNotification(IntPtr notification)
    {
        iPhone.NSNotification wrapper = iPhone.NSNotification.CreateNSNotification(notification);
        DeviceNatives.Release(notification);
        Assert.AreEqual("kOrvunDidFinishZürich", wrapper.name);
    }

    [Test]
    public void AWrapperRetainsWhileItLivesAndReleasesOnceWhenFinalised()
    {
        IntPtr error = DeviceNatives.NewError(-1009, "Zürich ist nicht erreichbar", "Keine Verbindung – 东京");
        IntPtr notification = DeviceNatives.NewNotification("kOrvunDidFinishZürich");
        Natives.BeginLogCapture();
        ReadError(error);
        ReadNotification(notification);
        GC.Collect();
        GC.WaitForPendingFinalizers();
        Assert.AreEqual(0, Natives.EndLogCapture().Length, "messages while the wrappers lived and were finalised");
        // The finalisers' releases were the last: both objects are gone and their handles refused.
        Natives.BeginLogCapture();
        DeviceNatives.Release(error);
        DeviceNatives.Release(notification);
        string[] refused = Natives.EndLogCapture();
        Assert.AreEqual(2, refused.Length, "refused handles");
        Assert.Contains("not a live platform object", refused[0]);
    }

    [Test]
    public void BothVibrationsReachTheHost()
    {
        Zuvarova.Vibrate();
        iPhoneUtils.Vibrate();
        Assert.AreEqual(2, DeviceNatives.VibrationCount());
    }

    [Test]
    public void TheIndicatorShowsOnceAndNotForANegativeStyle()
    {
        Assert.AreEqual(-1, Zuvarova.GetActivityIndicatorStyle());
        Zuvarova.StartActivityIndicator();
        Assert.AreEqual(false, DeviceNatives.IndicatorShown(), "style -1");
        Zuvarova.SetActivityIndicatorStyle(2);
        Assert.AreEqual(2, Zuvarova.GetActivityIndicatorStyle());
        Zuvarova.StartActivityIndicator();
        Zuvarova.SetActivityIndicatorStyle(1);
        Zuvarova.StartActivityIndicator();
        Assert.AreEqual(true, DeviceNatives.IndicatorShown(), "started");
        Assert.AreEqual(2, DeviceNatives.IndicatorStyle(), "the first start's style stays");
        Zuvarova.StopActivityIndicator();
        Assert.AreEqual(false, DeviceNatives.IndicatorShown(), "stopped");
        Zuvarova.StopActivityIndicator();
        Zuvarova.StartActivityIndicator();
        Assert.AreEqual(1, DeviceNatives.IndicatorStyle(), "a new one takes the new style");
    }

    [Test]
    public void SettingsRoundTripAndTheShaderCacheIsLeftAlone()
    {
        Zuvarova.ClearShaderCache();
        bool before = Zuvarova.use32BitDisplayBuffer;
        Zuvarova.use32BitDisplayBuffer = !before;
        Assert.AreEqual(!before, Zuvarova.use32BitDisplayBuffer);
        Assert.AreEqual(!before, DeviceNatives.Use32BitSetting(), "the player settings");
        Zuvarova.use32BitDisplayBuffer = before;
        Assert.AreEqual(before, DeviceNatives.Use32BitSetting(), "the player settings");
        iPhoneSettings.verticalOrientation = false;
        Assert.AreEqual(3, DeviceNatives.RequestedOrientation());
        iPhoneSettings.verticalOrientation = true;
        Assert.AreEqual(1, DeviceNatives.RequestedOrientation());
    }
}
}
