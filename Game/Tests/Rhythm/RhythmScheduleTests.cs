using System;
using System.Collections.Generic;
using System.Globalization;
using System.Threading;
using System.Xml;
using OrvunEngine.Testing;
using OrvunGame.Rhythm;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// The step file and the camera shot table as their readers see them.
public class RhythmScheduleTests
{
    static Dictionary<int, DanceStep> Steps(string rows)
    {
        var steps = new Dictionary<int, DanceStep>();
        Game.ReadSteps("<Table>" + rows + "</Table>", steps);
        return steps;
    }

    [Test]
    public void StepsReadWithTheInvariantCultureAndTheFirstOfAnIdWins()
    {
        CultureInfo saved = Thread.CurrentThread.CurrentCulture;
        try
        {
            Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
            var steps = Steps("<Step id='4' kind='1' time='2.5' hold='1.25' pads='0,1' approach='1.5'/>" +
                              "<Step id='4' kind='2' time='9' hold='0' pads='1' approach='1'/>" +
                              "<Step id='9' kind='2' time='3' hold='0' pads='1,0' approach='0.75'/>");
            Assert.AreEqual(2, steps.Count);
            DanceStep first = steps[4];
            Assert.AreEqual(1, first.kind, "the first row of id 4");
            Assert.AreEqual(2.5f, first.time);
            Assert.AreEqual("1.25", first.holdTime, "kept as text");
            Assert.AreEqual("0,1", first.pads);
            Assert.AreEqual(1.5f, first.approachTime);
            Assert.AreEqual(0.75f, steps[9].approachTime);
        }
        finally
        {
            Thread.CurrentThread.CurrentCulture = saved;
        }
    }

    [Test]
    public void AStepThatDoesNotReadRaises()
    {
        var cases = new[] {
            new { row = "<Step id='1' kind='2' time='1' hold='0' pads='1'/>", error = typeof(XmlException) },
            new { row = "<Step id='1' kind='2' time='1,5' hold='0' pads='1' approach='1'/>", error = typeof(FormatException) },
            new { row = "<Step id='99999999999' kind='2' time='1' hold='0' pads='1' approach='1'/>", error = typeof(OverflowException) },
            new { row = "<Step id='1' kind='2' time='1' hold='0' pads='1' approach='1'>", error = typeof(XmlException) },
        };
        foreach (var c in cases)
        {
            Exception raised = null;
            try
            {
                Steps(c.row);
            }
            catch (Exception error)
            {
                raised = error;
            }
            Assert.IsTrue(raised != null && raised.GetType() == c.error, c.row + ": " + raised);
        }
    }

    [Test]
    public void ShotsReadInDocumentOrderUnderEveryShotGroup()
    {
        var shots = new List<CameraShot>();
        CameraFollower.ReadShots("<Table><Shots><Shot id='2' clip='Sweep' duration='3.5'/>" +
                                 "<Shot id='1' clip='none' duration='2'/></Shots>" +
                                 "<Shots><Shot id='7' clip='Close' duration='0.25'/></Shots></Table>", shots);
        Assert.AreEqual(3, shots.Count);
        var expected = new[] { new { id = 2, clip = "Sweep", duration = 3.5f }, new { id = 1, clip = "none", duration = 2f },
                               new { id = 7, clip = "Close", duration = 0.25f } };
        for (int i = 0; i < expected.Length; ++i)
        {
            Assert.AreEqual(expected[i].id, shots[i].shotId, "shot " + i);
            Assert.AreEqual(expected[i].clip, shots[i].clipName, "shot " + i);
            Assert.AreEqual(expected[i].duration, shots[i].duration, "shot " + i);
        }
        Assert.Throws<FormatException>(() => CameraFollower.ReadShots(
            "<Table><Shots><Shot id='x' clip='a' duration='1'/></Shots></Table>", new List<CameraShot>()));
    }
}
}
