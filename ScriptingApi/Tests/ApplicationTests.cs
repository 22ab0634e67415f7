using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// What the test host's shell services recorded.
public static partial class PlayerNatives
{
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    public extern static string LastScreenshot();
}

public class DebugTests
{
    struct Case
    {
        public Action log;
        public string entry;
    }

    [Test]
    public void MessagesReachTheLogWithTheirKindAndTheBindingAsSource()
    {
        GameObject context = SceneNatives.NewGameObject("Context");
        Case[] cases = {
            new Case { log = delegate { Debug.Log("plain"); }, entry = "3:plain" },
            new Case { log = delegate { Debug.Log(null, context); }, entry = "3:Null" },
            new Case { log = delegate { Debug.LogWarning(42); }, entry = "2:42" },
            new Case { log = delegate { Debug.LogWarning("careful", context); }, entry = "2:careful" },
            new Case { log = delegate { Debug.LogError(null); }, entry = "0:Null" },
            new Case { log = delegate { Debug.LogError("broken", context); }, entry = "0:broken" },
        };
        foreach (Case c in cases)
        {
            Natives.BeginLogCapture();
            c.log();
            string[] entries = SceneNatives.CapturedLogEntries();
            Natives.EndLogCapture();
            Assert.AreEqual(1, entries.Length, c.entry);
            Assert.IsTrue(entries[0].StartsWith(c.entry + "\n"), c.entry + " in " + entries[0]);
            Assert.Contains("(Filename: artifacts/dAzuvoRivazo-armv7Generated/OrvunEngineDebug Line: 53)", entries[0]);
        }
        Assert.Throws<NullReferenceException>(delegate { Debug.LogWarning(null); });
        Assert.Throws<NullReferenceException>(delegate { Debug.LogError(null, context); });
        Object.DestroyImmediate(context);
    }

    [Test]
    public void ExceptionsAreLoggedAsExceptions()
    {
        Natives.BeginLogCapture();
        try
        {
            throw new InvalidOperationException("went wrong");
        }
        catch (Exception exception)
        {
            Debug.LogException(exception);
        }
        string[] entries = SceneNatives.CapturedLogEntries();
        Natives.EndLogCapture();
        Assert.AreEqual(1, entries.Length);
        Assert.Contains(":InvalidOperationException: went wrong", entries[0]);
        Assert.Contains("ScriptingApi/Tests/ApplicationTests.cs", entries[0]);
    }

    [Test]
    public void ThePlayerHasNoConsoleLinesOrDebugger()
    {
        Natives.BeginLogCapture();
        Debug.DrawLine(Vector3.zero, Vector3.one);
        Debug.DrawRay(Vector3.zero, Vector3.one, Color.red);
        Debug.Break();
        Debug.DebugBreak();
        Debug.ClearDeveloperConsole();
        Debug.developerConsoleVisible = true;
        Assert.IsTrue(!Debug.developerConsoleVisible, "no developer console");
        Debug.OpenConsoleFile();
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(1, messages.Length);
        Assert.AreEqual("Opening Console File is not supported on this platform.", messages[0]);
        Assert.IsTrue(Debug.isDebugBuild, "the build settings' development flag");
    }
}

public class TextAssetTests
{
    [Test]
    public void TextStopsAtTheFirstNulWhileBytesKeepEverything()
    {
        TextAsset asset = SceneNatives.NewTextAsset("Mixed", "A\0B", false);
        Assert.AreEqual("A", asset.text);
        Assert.AreEqual("A", asset.ToString());
        byte[] bytes = asset.bytes;
        Assert.AreEqual(3, bytes.Length);
        Assert.AreEqual((byte)'B', bytes[2]);
        TextAsset empty = SceneNatives.NewTextAsset("Empty", "", false);
        Assert.AreEqual(0, empty.bytes.Length);
        Assert.AreEqual("", empty.text);
        Object.DestroyImmediate(asset);
        Assert.Throws<NullReferenceException>(delegate { string text = asset.text; });
        Object.DestroyImmediate(empty);
    }
}

public class ApplicationTests
{
    [Test]
    public void ThePlayersFixedAnswers()
    {
        Assert.IsTrue(Application.isPlaying && Application.isRuntimePlayer, "a playing player");
        Assert.IsTrue(!Application.isEditor && !Application.isWebPlayer, "neither editor nor web player");
        Assert.AreEqual(PlatformCode.IPhonePlayer, Application.platform);
        Assert.AreEqual(8, (int)Application.platform);
        Assert.AreEqual("4.3.1f1", Application.orvunVersion);
        Assert.IsTrue(!Application.webSecurityEnabled && Application.webSecurityHostUrl == "", "no web security");
        Assert.AreEqual(0, Application.streamedBytes);
        Assert.IsTrue(Application.dataPath.EndsWith("/Data"), Application.dataPath);
        Assert.AreEqual(Application.dataPath + "/Raw", Application.streamingAssetsPath);
        Assert.AreEqual(Application.absoluteURL, Application.absoluteURLAlias);
        Assert.AreEqual("", Application.srcValue);
    }

    [Test]
    public void TheShellGivesFoldersAndReachabilityAndWhatItLacksIsReported()
    {
        // The folders are made when first asked for.
        string documents = Application.persistentDataPath;
        string caches = Application.temporaryCachePath;
        Assert.IsTrue(documents.EndsWith("/Documents/") && System.IO.Directory.Exists(documents), documents);
        Assert.IsTrue(caches.EndsWith("/Library/Caches") && System.IO.Directory.Exists(caches), caches);
        Assert.AreEqual(ReachabilityState.LocalNetwork, Application.internetReachability);
        Natives.BeginLogCapture();
        Application.OpenURL("http://localhost/");
        Assert.AreEqual(DeviceLanguage.Unknown, Application.systemLanguage);
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(2, messages.Length);
        Assert.AreEqual("The application shell cannot open URLs", messages[0]);
        Assert.AreEqual("The application shell gives no system language", messages[1]);
    }

    [Test]
    public void ScreenshotsGoToTheDocumentsFolderWithAClampedFactor()
    {
        // The documents folder ends with a slash; the file name is joined with exactly one.
        string documents = Application.persistentDataPath;
        string[] cases = { "shot.png", "0", documents + "shot.png x0",
                           "/shot.png", "40", documents + "shot.png x16",
                           "sub/shot.png", "-3", documents + "sub/shot.png x0",
                           "big.png", "4", documents + "big.png x4" };
        for (int i = 0; i < cases.Length; i += 3)
        {
            Application.CaptureScreenshot(cases[i], int.Parse(cases[i + 1]));
            Assert.AreEqual(cases[i + 2], PlayerNatives.LastScreenshot(), cases[i]);
        }
        Application.CaptureScreenshot("plain.png");
        Assert.AreEqual(documents + "plain.png x0", PlayerNatives.LastScreenshot());
    }

    [Test]
    public void LevelsComeFromTheBuildSettings()
    {
        Assert.AreEqual(2, Application.levelCount);
        Assert.AreEqual(1.0f, Application.GetStreamProgressForLevel(0));
        Assert.AreEqual(1.0f, Application.GetStreamProgressForLevel(1));
        Assert.AreEqual(0.0f, Application.GetStreamProgressForLevel(2));
        Assert.AreEqual(0.0f, Application.GetStreamProgressForLevel(-1));
        Assert.AreEqual(1.0f, Application.GetStreamProgressForLevel("anything"));
        Assert.IsTrue(Application.CanStreamedLevelBeLoaded(1) && !Application.CanStreamedLevelBeLoaded(2), "by index");
        Assert.IsTrue(Application.CanStreamedLevelBeLoaded("stage"), "by scene name, ignoring case");
        Assert.IsTrue(!Application.CanStreamedLevelBeLoaded("Missing"), "an unknown name");
        Assert.IsTrue(!Application.isLoadingLevel, "nothing is queued");
    }

    [Test]
    public void AnUnknownLevelIsReportedAndNothingLoads()
    {
        Natives.BeginLogCapture();
        Assert.IsTrue(Application.LoadLevelAsync("Missing") == null, "no operation");
        Application.LoadLevel(-5);
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(2, messages.Length);
        Assert.AreEqual("Level 'Missing' (-1) couldn't be loaded because it has not been added to the build " +
                        "settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                        messages[0]);
        Assert.Contains("(-5) couldn't be loaded", messages[1]);
        Assert.IsTrue(!Application.isLoadingLevel, "nothing was queued");
    }

    [Test]
    public void QuitAndSettingsAreKept()
    {
        Application.Quit();
        Application.CancelQuit();
        Application.targetFrameRate = 30;
        Assert.AreEqual(30, Application.targetFrameRate);
        Application.targetFrameRate = -1;
        Assert.IsTrue(!Application.runInBackground, "the player setting's default");
        Application.runInBackground = true;
        Assert.IsTrue(Application.runInBackground, "stored");
        Application.runInBackground = false;
        // The loading thread takes a priority only while it runs; here it has not started.
        Application.backgroundLoadingPriority = ThreadPriority.High;
        Assert.IsTrue(Application.backgroundLoadingPriority == ThreadPriority.Normal, "the thread's own priority");
        Assert.AreEqual(Application.GetNumericOrvunVersion("4.3.1f1"), Application.GetNumericOrvunVersion("4.3.1f1"));
        Assert.IsTrue(Application.GetNumericOrvunVersion("4.3.1f1") > Application.GetNumericOrvunVersion("3.5.0f1"),
                      "later versions are larger numbers");
    }

    [Test]
    public void ExternalCallsAreOnlyLogged()
    {
        Natives.BeginLogCapture();
        Application.ExternalCall("f");
        Application.ExternalCall("g", 1, 2.5f, "a\"b", null, new object[] { 'x', new int[] { 3 } }, true);
        Application.ExternalScript("run()");
        Application.ExternalScript("done();");
        Application.ExternalScript("");
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(5, messages.Length);
        Assert.AreEqual("External Call: f();", messages[0]);
        Assert.AreEqual("External Call: g(1, 2.5, \"a\\\"b\", null, [\"x\", [3]], \"True\");", messages[1]);
        Assert.AreEqual("External Call: run();", messages[2]);
        Assert.AreEqual("External Call: done();", messages[3]);
        Assert.AreEqual("External Call: ", messages[4]);
    }

    [Test]
    public void TheLogHandlerSeesEveryMessageUntilRemoved()
    {
        List<string> seen = new List<string>();
        Application.SetLogCallback(delegate(string message, string stack, LogType type) {
            seen.Add(type + ":" + message);
        });
        Natives.BeginLogCapture();
        Debug.Log("one");
        Debug.LogWarning("two");
        Debug.LogError("three");
        Debug.LogException(new ArgumentException("four"));
        Application.SetLogCallback(null);
        Debug.Log("unseen");
        Natives.EndLogCapture();
        Assert.AreEqual(4, seen.Count);
        Assert.AreEqual("Log:one", seen[0]);
        Assert.AreEqual("Warning:two", seen[1]);
        Assert.AreEqual("Error:three", seen[2]);
        Assert.AreEqual("Exception:ArgumentException: four", seen[3]);
    }
}
}
