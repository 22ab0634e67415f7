using System;
using System.Collections;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Waits on a request in a coroutine, as a script asking for the camera would.
public class AuthorizationWaiter : MonoBehaviour
{
    public bool resumed;

    public IEnumerator Wait(AsyncOperation request)
    {
        yield return request;
        resumed = true;
    }
}

public static partial class PlayerNatives
{
    // What the GUI asks the user-authorization manager for every frame: the dialog's script.
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    public extern static UserAuthorizationDialog UserAuthorizationDialog();
}

public class UserAuthorizationTests
{
    const UserAuthorization kUngranted = (UserAuthorization)4;

    [Test]
    public void CameraAndMicrophoneAreGrantedFromTheStart()
    {
        Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.WebCam), "web camera");
        Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.Microphone), "microphone");
        Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone), "both");
        Assert.IsTrue(!Application.HasUserAuthorization(kUngranted), "another kind is not");
        Assert.IsTrue(Application.HasUserAuthorization((UserAuthorization)0), "no kind at all is always granted");

        AsyncOperation granted = Application.RequestUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone);
        Assert.IsTrue(granted.isDone, "done at once");
        Assert.AreEqual(0.0f, granted.progress);
        Assert.AreEqual((UserAuthorization)0, Application.GetUserAuthorizationRequestMode());
        Assert.AreEqual(null, PlayerNatives.UserAuthorizationDialog());
    }

    [Test]
    public void AnUngrantedRequestWaitsForTheDialogsAnswer()
    {
        SceneNatives.RegisterScript(typeof(UserAuthorizationDialog));
        AsyncOperation request = Application.RequestUserAuthorization(kUngranted);
        Assert.IsTrue(!request.isDone, "pending");
        Assert.AreEqual(kUngranted, Application.GetUserAuthorizationRequestMode());

        Natives.BeginLogCapture();
        AsyncOperation second = Application.RequestUserAuthorization(kUngranted);
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(1, messages.Length);
        Assert.AreEqual("A RequestUserAuthorization is already pending.", messages[0]);
        Assert.IsTrue(second.isDone && !request.isDone, "the second is refused, the first stays pending");

        UserAuthorizationDialog dialog = PlayerNatives.UserAuthorizationDialog();
        Assert.IsTrue(dialog != null, "the dialog is made");
        Assert.IsTrue(dialog == PlayerNatives.UserAuthorizationDialog(), "and kept while the request is pending");
        GameObject holder = dialog.gameObject;
        Assert.AreEqual("", holder.name);
        Assert.AreEqual(HideFlags.HideInHierarchy, holder.hideFlags);
        Assert.IsTrue(holder.transform != null, "with a transform");

        Application.ReplyToUserAuthorizationRequest(true);
        Assert.IsTrue(request.isDone, "done after the answer");
        Assert.IsTrue(Application.HasUserAuthorization(kUngranted), "granted now");
        Assert.AreEqual(null, PlayerNatives.UserAuthorizationDialog());
        Assert.IsTrue(holder == null, "the dialog is destroyed once nothing is requested");
    }

    [Test]
    public void ARefusalGrantsNothingAndAReplyWithoutARequestOnlyClears()
    {
        SceneNatives.RegisterScript(typeof(UserAuthorizationDialog));
        AsyncOperation request = Application.RequestUserAuthorization(kUngranted);
        Assert.IsTrue(PlayerNatives.UserAuthorizationDialog() != null, "the dialog asks");
        Application.ReplyToUserAuthorizationRequest(false);
        Assert.IsTrue(request.isDone && !Application.HasUserAuthorization(kUngranted), "refused");

        Application.ReplyToUserAuthorizationRequest(true, true);
        Assert.AreEqual((UserAuthorization)0, Application.GetUserAuthorizationRequestMode());
        Assert.IsTrue(!Application.HasUserAuthorization(kUngranted), "nothing was requested, nothing granted");
        Assert.AreEqual(null, PlayerNatives.UserAuthorizationDialog());
    }

    [Test]
    public void WithoutTheDialogScriptTheRequestStaysPendingAndSaysWhy()
    {
        Application.RequestUserAuthorization(kUngranted);
        Natives.BeginLogCapture();
        Assert.AreEqual(null, PlayerNatives.UserAuthorizationDialog());
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(1, messages.Length);
        Assert.Contains("needs the script class 'UserAuthorizationDialog'", messages[0]);
        Assert.AreEqual(kUngranted, Application.GetUserAuthorizationRequestMode());
    }
    [Test]
    public void ACoroutineWaitingOnTheRequestResumesAfterTheReply()
    {
        SceneNatives.RegisterScript(typeof(UserAuthorizationDialog));
        AuthorizationWaiter waiter = Frames.Add<AuthorizationWaiter>(SceneNatives.NewGameObject("Waiter"));
        AsyncOperation request = Application.RequestUserAuthorization(kUngranted);
        waiter.StartCoroutine(waiter.Wait(request));
        Frames.Run(3);
        Assert.IsTrue(!waiter.resumed, "still waiting while the request is pending");

        Application.ReplyToUserAuthorizationRequest(false);
        Frames.Run(1);
        Assert.IsTrue(waiter.resumed, "resumed once answered");
        Assert.IsTrue(request.isDone && !Application.HasUserAuthorization(kUngranted), "refused, nothing granted");
    }
}
}
