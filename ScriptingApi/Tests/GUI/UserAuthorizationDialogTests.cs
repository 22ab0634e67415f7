using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The dialog the GUI shows while a request is pending, answered with the mouse.
public class UserAuthorizationDialogTests
{
    // Neither the camera nor the microphone: not granted from the start, so the request waits.
    const UserAuthorization kUngranted = (UserAuthorization)4;

    static Rect WindowRect(UserAuthorizationDialog dialog)
    {
        FieldInfo field = typeof(UserAuthorizationDialog).GetField("windowRect", BindingFlags.NonPublic | BindingFlags.Instance);
        return (Rect)field.GetValue(dialog);
    }

    // A pending request with its dialog started on a screen of the size.
    static UserAuthorizationDialog Ask(int width, int height, out AsyncOperation request)
    {
        GUINatives.SetScreenSize(width, height);
        SceneNatives.RegisterScript(typeof(UserAuthorizationDialog));
        SceneNatives.RegisterScript(typeof(GUISkin));
        request = Application.RequestUserAuthorization(kUngranted);
        UserAuthorizationDialog dialog = GUINatives.UserAuthorizationDialog();
        Assert.IsTrue(dialog != null, "the dialog is made");
        SceneNatives.RunFrame(0.02f, 0);
        return dialog;
    }

    [Test]
    public void ATooNarrowScreenRefusesTheRequestAtStartUp()
    {
        GUINatives.SetScreenSize(384, 768);
        SceneNatives.RegisterScript(typeof(UserAuthorizationDialog));
        AsyncOperation request = Application.RequestUserAuthorization(kUngranted);
        Assert.IsTrue(GUINatives.UserAuthorizationDialog() != null, "the dialog is made");
        Natives.BeginLogCapture();
        SceneNatives.RunFrame(0.02f, 0);
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(1, log.Length);
        Assert.Contains("is too small for the user authorization dialog", log[0]);
        Assert.IsTrue(request.isDone && !Application.HasUserAuthorization(kUngranted), "refused");
        Assert.AreEqual(null, GUINatives.UserAuthorizationDialog());
    }

    [Test]
    public void TheWindowIsCentredOnTheScreen()
    {
        AsyncOperation request;
        UserAuthorizationDialog dialog = Ask(1024, 768, out request);
        Assert.AreEqual(new Rect(320, 307, 385, 155), WindowRect(dialog));
        Assert.IsTrue(!request.isDone, "still asking");
        Application.ReplyToUserAuthorizationRequest(false);
    }

    // The window's laid-out rows: the question row, then the buttons' row.
    static LayoutGroup WindowRow(int index)
    {
        LayoutGroup window = GUILayoutUtility.storedWindows[0].topGroup;
        int rows = 0;
        foreach (LayoutEntry entry in window.entries)
            if (entry is LayoutGroup && rows++ == index)
                return (LayoutGroup)entry;
        throw new InvalidOperationException("the window has no row " + index);
    }

    [Test]
    public void ARequestForNeitherDeviceAsksNoQuestion()
    {
        AsyncOperation request;
        Ask(1024, 768, out request);
        GUINatives.Repaint();
        LayoutGroup question = WindowRow(0);
        // Space, icon column, space, question column, space.
        Assert.AreEqual(5, question.entries.Count);
        LayoutGroup questionColumn = (LayoutGroup)question.entries[3];
        Assert.AreEqual(2, questionColumn.entries.Count, "two flexible spaces and no label");
        Assert.AreEqual(3, ((LayoutGroup)question.entries[1]).entries.Count, "the icon between two spaces");
        Application.ReplyToUserAuthorizationRequest(false);
    }

    [Test]
    public void AllowAndAlwaysAllowGrantWhileDenyDoesNot()
    {
        var cases = new[] {
            new { name = "deny", button = 0, granted = false },
            new { name = "always allow", button = 2, granted = true },
            new { name = "allow", button = 4, granted = true },
        };
        foreach (var c in cases)
        {
            AsyncOperation request;
            UserAuthorizationDialog dialog = Ask(1024, 768, out request);
            GUINatives.Repaint();
            Rect window = WindowRect(dialog);
            Rect button = WindowRow(1).entries[c.button].rect;
            Vector2 at = new Vector2(window.x + button.x + button.width / 2, window.y + button.y + button.height / 2);
            GUINatives.SendMouse(EventType.MouseDown, at);
            GUINatives.SendMouse(EventType.MouseUp, at);
            Assert.IsTrue(request.isDone, c.name + ": answered");
            Assert.AreEqual(c.granted, Application.HasUserAuthorization(kUngranted), c.name + ": granted");
            Assert.AreEqual(null, GUINatives.UserAuthorizationDialog());
            if (c.granted)
                return;
        }
    }

    [Test]
    public void TheDialogsSkinLastsOnlyForItsEvent()
    {
        AsyncOperation request;
        UserAuthorizationDialog dialog = Ask(1024, 768, out request);
        MethodInfo onGUI = typeof(UserAuthorizationDialog).GetMethod("OnGUI", BindingFlags.NonPublic | BindingFlags.Instance);
        GUINatives.BeginGUIPass(EventType.Repaint);
        try
        {
            GUI.skin = null;
            GUISkin before = GUI.skin;
            onGUI.Invoke(dialog, null);
            Assert.IsTrue(GUI.skin == before, "the skin before");
            Assert.IsTrue((GUISkin)GUICall.GetStatic(typeof(GUISkin), "current") == before, "current again");
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
        Application.ReplyToUserAuthorizationRequest(false);
    }
}
}
