using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public static partial class WebNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string OtherHostUrl(string path);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string LastRequest(string path, string header);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string OldestAlert();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void TouchAlertButton(int button);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void LoadPage(string url, string body);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void FailPage(string error);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int OpenWebViews();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void DeliverLocation(double latitude, double longitude, bool failed);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void Disconnect(double timeoutSeconds);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static IntPtr RequestError(string url);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static IntPtr ObservedNotification(string name);
}

// The object bridge as scripts declare it: strings come back as pointers the caller copies.
public static class ObjectBridge
{
    [DllImport("__Internal")] public static extern IntPtr OrvunNSObject_RetainObject(IntPtr obj);
    [DllImport("__Internal")] public static extern void OrvunNSObject_ReleaseObject(IntPtr obj);
    [DllImport("__Internal")] public static extern int OrvunNSError_Code(IntPtr error);
    [DllImport("__Internal")] public static extern IntPtr OrvunNSError_Description(IntPtr error);
    [DllImport("__Internal")] public static extern IntPtr OrvunNSError_Reason(IntPtr error);
    [DllImport("__Internal")] public static extern IntPtr OrvunNSNotification_Name(IntPtr notification);

    public static string Text(IntPtr text)
    {
        return text == IntPtr.Zero ? null : Marshal.PtrToStringAnsi(text);
    }
}

// The game's plug-ins as its scripts declare them.
public static class Plugins
{
    [DllImport("__Internal")] public static extern void showMiniWebView(string url);
    [DllImport("__Internal")] public static extern void setServerIPURL(string url, string pid);
    [DllImport("__Internal")] public static extern void showAlertBox(string message, string obj, string method);
    [DllImport("__Internal")] public static extern void showConfirmBox(string message, string obj, string method);
    [DllImport("__Internal")] public static extern void getLocalLanguage(string obj, string method);
    [DllImport("__Internal")] public static extern void getLocation(string obj, string method);
}

// Receives the plug-ins' answers on the scene objects they name.
public class Answers : MonoBehaviour
{
    public string last;
    public int count;

    void OnAnswer(string text) { last = text; ++count; }
    void LoginByDravena(string text) { last = text; ++count; }
}

public class PluginTests
{
    static Answers Receiver(string name)
    {
        return (Answers)SceneNatives.AddScript(new GameObject(name), typeof(Answers));
    }

    static void Turns()
    {
        for (int i = 0; i < 3; ++i)
            WebNatives.NextTurn();
    }

    [Test]
    public void ConfirmAndAlertBoxesAnswerYesForTheirFirstButton()
    {
        Answers answers = Receiver("Dialogs");
        Plugins.showConfirmBox("Thoát?", "Dialogs", "OnAnswer");
        Assert.AreEqual("Nhắc nhở！|Thoát?|Xác nhận,Hủy", WebNatives.OldestAlert());
        Turns();
        Assert.AreEqual(0, answers.count, "no answer before the touch");
        WebNatives.TouchAlertButton(1);
        Turns();
        Assert.AreEqual("NO", answers.last);
        Plugins.showConfirmBox("Again?", "Dialogs", "OnAnswer");
        WebNatives.TouchAlertButton(0);
        Turns();
        Assert.AreEqual("YES", answers.last);
        Plugins.showAlertBox("Done", "Dialogs", "OnAnswer");
        Assert.AreEqual("Nhắc nhở！|Done|Xác nhận", WebNatives.OldestAlert());
        WebNatives.TouchAlertButton(0);
        Turns();
        Assert.AreEqual("YES", answers.last);
        Assert.AreEqual(3, answers.count);
    }

    [Test]
    public void TheLoginPageAnswersOnlyFromTheLoginHost()
    {
        Answers login = Receiver("Login");
        string page = WebNatives.Url("/login");
        Plugins.showMiniWebView(page);
        Assert.AreEqual(1, WebNatives.OpenWebViews());
        string result = "<p>loginResult|{\"username\":\"a\",\"key\":\"b\"}</p>";
        WebNatives.LoadPage(WebNatives.OtherHostUrl("/login"), result);
        WebNatives.LoadPage("http://elsewhere.example/", result);
        WebNatives.LoadPage(page, "{\"username\":\"a\",\"key\":\"b\"} without the marker");
        Turns();
        Assert.AreEqual(0, login.count, "nothing from other hosts or without the marker");
        Assert.AreEqual(1, WebNatives.OpenWebViews());
        Natives.BeginLogCapture();
        WebNatives.LoadPage(page, "loginResult|{\"username\":\"a|b\",\"key\":\"c\"}");
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(1, logged.Length);
        Assert.AreEqual(-1, logged[0].IndexOf("a|b"), "the values are not logged");
        Assert.AreEqual(1, WebNatives.OpenWebViews());
        WebNatives.LoadPage(page + "/next", result);
        Turns();
        Assert.AreEqual("a|b", login.last);
        Assert.AreEqual(0, WebNatives.OpenWebViews());
    }

    [Test]
    public void AMissingKeyIsWrittenNullAndAFailedPageShowsAnAlert()
    {
        Answers login = Receiver("Login");
        Plugins.showMiniWebView(WebNatives.Url("/login"));
        WebNatives.FailPage("The network is down.");
        Assert.AreEqual("|The network is down.|OK", WebNatives.OldestAlert());
        WebNatives.TouchAlertButton(0);
        Assert.AreEqual(1, WebNatives.OpenWebViews());
        WebNatives.LoadPage("", "loginResult|{\"username\":\"a\"}\n{\"key\":\"on the next line\"}");
        Turns();
        Assert.AreEqual("a|(null)", login.last);
    }

    [Test]
    public void TheDisconnectNoticePostsThePlayerIdToTheServer()
    {
        string server = WebNatives.Url("");
        Plugins.setServerIPURL(server, "7");
        WebNatives.Disconnect(2.0);
        Assert.AreEqual("{\"pid\":7}|9", WebNatives.LastRequest("/mingame", "Content-Length"));
        Assert.AreEqual("{\"pid\":7}|application/x-www-form-urlencoded charset=utf-8",
                        WebNatives.LastRequest("/mingame", "Content-type"));
        Plugins.setServerIPURL(server, "42ab");
        WebNatives.Disconnect(2.0);
        Assert.AreEqual("{\"pid\":42}|10", WebNatives.LastRequest("/mingame", "Content-Length"));
        int sent = WebNatives.CountRequests("/mingame");
        Plugins.setServerIPURL(server, "");
        WebNatives.Disconnect(2.0);
        Natives.BeginLogCapture();
        Plugins.setServerIPURL(server, "99999999999");
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(1, logged.Length);
        WebNatives.Disconnect(2.0);
        Assert.AreEqual(sent, WebNatives.CountRequests("/mingame"));
    }

    [Test]
    public void AStalledServerHoldsTheNoticeOnlyUntilItsTimeOut()
    {
        Plugins.setServerIPURL(WebNatives.Url("/stall/0"), "7");
        DateTime start = DateTime.Now;
        Natives.BeginLogCapture();
        WebNatives.Disconnect(1.0);
        string[] logged = Natives.EndLogCapture();
        Assert.IsTrue((DateTime.Now - start).TotalSeconds < 8.0, "the notice gave up");
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("response:", logged[0]);
        Assert.AreEqual(1, WebNatives.CountRequests("/stall/0/mingame"));
    }

    [Test]
    public void LocationAnswersGoToTheLatestCaller()
    {
        Answers first = Receiver("First");
        Answers second = Receiver("Second");
        Plugins.getLocation("First", "OnAnswer");
        Plugins.getLocation("Second", "OnAnswer");
        WebNatives.DeliverLocation(21.028511, 105.804817, false);
        Turns();
        Assert.AreEqual(0, first.count, "the earlier caller");
        Assert.AreEqual(2, second.count, "both requests answer the latest caller");
        Assert.AreEqual("0,21.028511,105.804817", second.last);
        WebNatives.DeliverLocation(1.0, 2.0, false);
        Turns();
        Assert.AreEqual(2, second.count, "a fix ends the request");
        Plugins.getLocation("Second", "OnAnswer");
        WebNatives.DeliverLocation(0.0, 0.0, true);
        Turns();
        Assert.AreEqual("1,0,0", second.last);
    }

    [Test]
    public void TheLocalLanguageIsTheDevicesFirst()
    {
        Answers answers = Receiver("Language");
        Plugins.getLocalLanguage("Language", "OnAnswer");
        Turns();
        Assert.AreEqual("en", answers.last);
    }

    static int FreePort()
    {
        var listener = new System.Net.Sockets.TcpListener(System.Net.IPAddress.Loopback, 0);
        listener.Start();
        int port = ((System.Net.IPEndPoint)listener.LocalEndpoint).Port;
        listener.Stop();
        return port;
    }

    // The number of errors logged while the action ran.
    static int Refusals(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture().Length;
    }

    [Test]
    public void BridgedErrorsCarryTheStatusOrTheLibrarysTextUntilTheirLastRelease()
    {
        IntPtr notFound = WebNatives.RequestError(WebNatives.Url("/status/404"));
        Assert.AreEqual(404, ObjectBridge.OrvunNSError_Code(notFound));
        Assert.AreEqual("404 Not Found", ObjectBridge.Text(ObjectBridge.OrvunNSError_Description(notFound)));
        Assert.AreEqual(null, ObjectBridge.Text(ObjectBridge.OrvunNSError_Reason(notFound)), "no reason");
        Assert.AreEqual(notFound, ObjectBridge.OrvunNSObject_RetainObject(notFound));
        ObjectBridge.OrvunNSObject_ReleaseObject(notFound);
        Assert.AreEqual(404, ObjectBridge.OrvunNSError_Code(notFound), "one reference is left");
        ObjectBridge.OrvunNSObject_ReleaseObject(notFound);
        int code = -1;
        Assert.AreEqual(1, Refusals(() => code = ObjectBridge.OrvunNSError_Code(notFound)), "a released handle");
        Assert.AreEqual(0, code);
        Assert.AreEqual(1, Refusals(() => ObjectBridge.OrvunNSObject_ReleaseObject(notFound)), "a second release");

        IntPtr refused = WebNatives.RequestError("http://127.0.0.1:" + FreePort() + "/");
        Assert.AreEqual(0, ObjectBridge.OrvunNSError_Code(refused));
        Assert.Contains("onnect", ObjectBridge.Text(ObjectBridge.OrvunNSError_Description(refused)));
        ObjectBridge.OrvunNSObject_ReleaseObject(refused);
    }

    [Test]
    public void BridgedNotificationsCarryTheirNameAndWrongHandlesAreRefused()
    {
        IntPtr notification = WebNatives.ObservedNotification("Đăng nhập xong");
        Assert.IsTrue(notification != IntPtr.Zero, "the observer received it");
        Assert.AreEqual("Đăng nhập xong", ObjectBridge.Text(ObjectBridge.OrvunNSNotification_Name(notification)));
        IntPtr description = new IntPtr(1);
        Assert.AreEqual(1, Refusals(() => description = ObjectBridge.OrvunNSError_Description(notification)),
                        "a notification is no error");
        Assert.AreEqual(IntPtr.Zero, description);
        IntPtr error = WebNatives.RequestError(WebNatives.Url("/status/500"));
        IntPtr name = new IntPtr(1);
        Assert.AreEqual(1, Refusals(() => name = ObjectBridge.OrvunNSNotification_Name(error)), "an error is no notification");
        Assert.AreEqual(IntPtr.Zero, name);
        ObjectBridge.OrvunNSObject_ReleaseObject(error);
        ObjectBridge.OrvunNSObject_ReleaseObject(notification);
        Assert.AreEqual(1, Refusals(() => name = ObjectBridge.OrvunNSNotification_Name(notification)), "released");
        Assert.AreEqual(IntPtr.Zero, name);
        IntPtr retained = new IntPtr(1);
        Assert.AreEqual(1, Refusals(() => retained = ObjectBridge.OrvunNSObject_RetainObject(IntPtr.Zero)), "no handle");
        Assert.AreEqual(IntPtr.Zero, retained);
    }
}
}
