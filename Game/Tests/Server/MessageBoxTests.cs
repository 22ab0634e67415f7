using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Bridges;

namespace OrvunGameTests
{
// The dialogs through the shell's plug-ins and the host's alerts, answered as a scenario's "alert"
// lines answer them (button 0 confirms, 1 cancels).
public class MessageBoxTests
{
    static void Turns()
    {
        for (int i = 0; i < 3; ++i)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0.02f, 0);
        }
    }

    static int OpenDialogs()
    {
        int open = 0;
        foreach (MessageBox box in OrvunEngine.Object.FindObjectsOfType(typeof(MessageBox)))
            if (box != null)
                ++open;
        return open;
    }

    [Test]
    public void AnAlertCallsBackOnceWithItsDataAndGoes()
    {
        int before = OpenDialogs();
        object data = new object();
        int calls = 0;
        MessageBox.ShowAlert("Saved.", (confirmed, user) => {
            ++calls;
            Assert.IsTrue(confirmed, "confirmed");
            Assert.IsTrue(user == data, "its data");
        }, data);
        Assert.AreEqual(before + 1, OpenDialogs());
        Assert.Contains("|Saved.|", WebNatives.OldestAlert());
        WebNatives.TouchAlertButton(0);
        Turns();
        Assert.AreEqual(1, calls);
        Assert.AreEqual(before, OpenDialogs());
    }

    [Test]
    public void AConfirmAnsweredByCancelCallsBackWithTheNoData()
    {
        object yes = "yes", no = "no";
        object got = null;
        bool? answer = null;
        MessageBox.ShowConfirm("Leave the room?", (confirmed, user) => { answer = confirmed; got = user; }, yes, no);
        WebNatives.TouchAlertButton(1);
        Turns();
        Assert.IsTrue(answer == false, "cancelled");
        Assert.IsTrue(got == no, "the no data");
    }

    [Test]
    public void AnotherReplyTextOnlyClosesTheDialog()
    {
        int before = OpenDialogs();
        int calls = 0;
        MessageBox.ShowAlert("Odd.", (confirmed, user) => ++calls, null);
        MessageBox opened = null;
        foreach (MessageBox box in OrvunEngine.Object.FindObjectsOfType(typeof(MessageBox)))
            opened = box;
        opened.OnDialogReply("MAYBE");
        Turns();
        Assert.AreEqual(0, calls);
        Assert.AreEqual(before, OpenDialogs());
        WebNatives.TouchAlertButton(0);
        Turns();
        Assert.AreEqual(0, calls);
    }

    [Test]
    public void TwoOpenDialogsEachAnswerTheirOwnCallback()
    {
        string first = null, second = null;
        MessageBox.ShowConfirm("First?", (confirmed, user) => first = confirmed + ":" + user, "a", "b");
        MessageBox.ShowConfirm("Second?", (confirmed, user) => second = confirmed + ":" + user, "c", "d");
        Assert.Contains("|First?|", WebNatives.OldestAlert());
        WebNatives.TouchAlertButton(1);
        Turns();
        Assert.AreEqual("False:b", first);
        Assert.IsTrue(second == null, "the second still open");
        WebNatives.TouchAlertButton(0);
        Turns();
        Assert.AreEqual("True:c", second);
    }
}
}
