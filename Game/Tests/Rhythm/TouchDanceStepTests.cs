using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Rhythm;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// The touch input on a stage of 20 pads with the game bundle's marker prefabs; touches are the
// press hooks the event camera would call.
public class TouchDanceStepTests
{
    sealed class PadStage : IDisposable
    {
        public readonly RhythmStage stage = new RhythmStage(1);
        readonly GameObject m_PadsA;
        readonly GameObject m_PadsB;

        public PadStage()
        {
            Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
            m_PadsA = Pads(StageNames.PadGroupA, new[] { 0, 1, 2, 3, 4, 5, 6, 7, 8, 20 });
            m_PadsB = Pads(StageNames.PadGroupB, new[] { 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 });
            stage.touch.enabled = true;
            SceneNatives.RunFrame(0.02f, 0);
            Assert.AreEqual(20, stage.touch.pads.Count, "the touch input found its pads");
        }

        public TouchDanceStep touch { get { return stage.touch; } }

        // As on the stage: the pads of a panel scaled down to world size, on the interface's layer.
        public void ScaleGroups(float scale, int layer)
        {
            foreach (GameObject group in new[] { m_PadsA, m_PadsB })
            {
                group.transform.localScale = new Vector3(scale, scale, scale);
                foreach (Transform pad in group.GetComponentsInSubtree<Transform>())
                    pad.gameObject.layer = layer;
            }
        }

        public List<GameObject> Make(int id, int kind, string pads)
        {
            touch.CreateStep(new DanceStep { id = id, kind = kind, time = 0f, holdTime = "1.0", pads = pads, approachTime = 2f });
            SceneNatives.RunFrame(0.02f, 0);
            return touch.activeSteps[id];
        }

        public GameObject OnPad(int id, int pad)
        {
            foreach (GameObject marker in touch.activeSteps[id])
                if (marker.transform.parent == touch.PadTransform(pad))
                    return marker;
            throw new ArgumentException("no marker of step " + id + " on pad " + pad);
        }

        public static void Press(GameObject marker, bool pressed)
        {
            UIEventHooks hooks = marker.GetComponent<UIEventHooks>();
            Assert.IsTrue(hooks != null && hooks.pressHook != null, marker.name + " is bound");
            hooks.pressHook(marker, pressed);
        }

        static GameObject Pads(string name, int[] names)
        {
            GameObject group = new GameObject(name);
            foreach (int n in names)
                new GameObject(n.ToString()).transform.parent = group.transform;
            return group;
        }

        public void Dispose()
        {
            stage.Dispose();
            OrvunEngine.Object.DestroyImmediate(m_PadsA);
            OrvunEngine.Object.DestroyImmediate(m_PadsB);
        }
    }

    static bool Touchable(GameObject marker) { return marker.GetComponent<Collider>().enabled; }

    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    // Twenty pad entries, 1 where listed.
    static string PadsAt(params int[] pads)
    {
        string[] parts = new string[20];
        for (int i = 0; i < 20; ++i)
            parts[i] = Array.IndexOf(pads, i) >= 0 ? "1" : "0";
        return string.Join(",", parts);
    }

    [Test]
    public void NumberedMarkersAreTouchedInAscendingNumberAndAWrongTouchStartsOver()
    {
        using (PadStage pads = new PadStage())
        {
            List<GameObject> made = pads.Make(4, 0, "0,3,1,0,2");
            Assert.AreEqual(3, made.Count);
            var placed = new[] { new { pad = 1, name = "3" }, new { pad = 2, name = "1" }, new { pad = 4, name = "2" } };
            foreach (var c in placed)
                Assert.AreEqual(c.name, pads.OnPad(4, c.pad).name, "the marker on pad " + c.pad);
            Assert.AreEqual(4, pads.OnPad(4, 1).GetComponent<StepNumberMarker>().GetNumber(), "badges carry the step id");

            PadStage.Press(pads.OnPad(4, 2), true);
            Assert.AreEqual(1, pads.touch.orderPos);
            Assert.IsTrue(!Touchable(pads.OnPad(4, 2)), "a touched marker is disabled");
            PadStage.Press(pads.OnPad(4, 1), true);
            Assert.AreEqual(0, pads.touch.orderPos, "out of order: the order restarts");
            Assert.IsTrue(Touchable(pads.OnPad(4, 2)), "and every marker is enabled again");

            foreach (int pad in new[] { 2, 4, 1 })
            {
                PadStage.Press(pads.OnPad(4, pad), false);
                Assert.IsTrue(Touchable(pads.OnPad(4, pad)), "a release does nothing");
                PadStage.Press(pads.OnPad(4, pad), true);
                Assert.IsTrue(!Touchable(pads.OnPad(4, pad)), "pad " + pad + " taken in order");
            }
            Assert.IsTrue(pads.touch.IsOrderComplete(), "all three in order");
        }
    }

    [Test]
    public void FinishingMarkersJudgeOnlyOnceTheNumbersAreDone()
    {
        using (PadStage pads = new PadStage())
        {
            pads.Make(8, 0, PadsAt(18, 19));
            Assert.IsTrue(pads.touch.IsOrderComplete(), "no numbers: complete at once");
            // The local dancer's finishing effect is not in this stage's effect table: logged, and
            // the step is judged all the same.
            string log = Logged(() => PadStage.Press(pads.OnPad(8, 19), true));
            Assert.Contains("the local dancer cannot show the finishing effect 3009", log);
            Assert.AreEqual(1, pads.stage.game.pendingTallies.Count, "judged on the first touch");
            Assert.AreEqual(8, pads.stage.game.pendingTallies[0].id);
            Assert.AreEqual(1, pads.stage.game.pendingTallies[0].count, "the ring at its start size grades 1");
            Assert.IsTrue(!pads.touch.activeSteps.ContainsKey(8), "the whole step removed");

            pads.Make(9, 0, PadsAt(3, 18));
            PadStage.Press(pads.OnPad(9, 18), true);
            Assert.AreEqual(1, pads.stage.game.pendingTallies.Count, "too early: nothing judged");
            Assert.IsTrue(pads.touch.activeSteps.ContainsKey(9), "the step stays");
            PadStage.Press(pads.OnPad(9, 3), true);
            pads.OnPad(9, 18).GetComponent<RingStepMarker>().currentScale = 0.42f;
            PadStage.Press(pads.OnPad(9, 18), true);
            Assert.AreEqual(4, pads.stage.game.pendingTallies[1].count, "a perfect finish");
        }
    }

    // Every kind of marker sits on its pad, the size the pad gives it, however the pads' panel
    // is scaled, and on the pad's layer.
    [Test]
    public void EveryKindOfMarkerSitsOnItsPadAtThePadsScaleAndLayer()
    {
        using (PadStage pads = new PadStage())
        {
            const int kLayer = 5;
            pads.ScaleGroups(0.0025f, kLayer);
            var cases = new[] {
                new { id = 0, kind = 2, pad = 4, what = "a tap marker" },
                new { id = 1, kind = 1, pad = 7, what = "a hold marker" },
                new { id = 2, kind = 0, pad = 2, what = "a numbered marker" },
                new { id = 3, kind = 0, pad = 18, what = "a finishing marker" },
            };
            foreach (var c in cases)
            {
                pads.Make(c.id, c.kind, PadsAt(c.pad));
                GameObject marker = pads.OnPad(c.id, c.pad);
                Assert.AreEqual(Vector3.zero, marker.transform.localPosition, c.what + " at its pad");
                Assert.AreEqual(Vector3.one, marker.transform.localScale, c.what + " at the pad's scale");
                Assert.AreNear(0.0025f, marker.transform.lossyScale.x, 1e-7f, c.what + " as small as its pad");
                Assert.AreEqual(kLayer, marker.layer, c.what + " on the pad's layer");
            }
        }
    }

    [Test]
    public void AHoldReleaseAndATapOnOnePadEachRemoveTheWholeStep()
    {
        using (PadStage pads = new PadStage())
        {
            List<GameObject> hold = pads.Make(2, 1, PadsAt(0, 3));
            Assert.AreEqual(2, hold.Count);
            HoldStepMarker held = pads.OnPad(2, 3).GetComponent<HoldStepMarker>();
            held.currentScale = 0.3f;
            PadStage.Press(held.gameObject, true);
            Assert.IsTrue(held.GetPressed(), "pressed");
            Assert.AreEqual(3, held.tickValue, "ticks carry the grade of the press");
            Assert.AreEqual(0f, held.GetFill());
            Assert.AreEqual(1f, held.fillRate, "filled over the step's hold time");
            PadStage.Press(held.gameObject, false);
            Assert.IsTrue(!pads.touch.activeSteps.ContainsKey(2), "released: the step is gone");

            List<GameObject> tap = pads.Make(3, 2, PadsAt(0, 5, 7));
            Assert.AreEqual(3, tap.Count);
            PadStage.Press(pads.OnPad(3, 5), true);
            Assert.IsTrue(!pads.touch.activeSteps.ContainsKey(3), "one touch ends the step");
            Assert.AreEqual(1, pads.stage.game.pendingTallies.Count, "the tap judged once");
            SceneNatives.RunFrame(0.02f, 0);
            foreach (GameObject marker in hold)
                Assert.IsTrue(marker == null, "hold markers destroyed");
            foreach (GameObject marker in tap)
                Assert.IsTrue(marker == null, "tap markers destroyed");
        }
    }

    [Test]
    public void StepsTheInputCannotMakeRaiseAndGradesBelowOneShowNothing()
    {
        using (PadStage pads = new PadStage())
        {
            Assert.AreEqual("7", Assert.Throws<NullReferenceException>(() =>
                pads.touch.CreateStep(new DanceStep { id = 1, kind = 7, holdTime = "0", pads = "1" })).Message);
            Assert.Throws<ArgumentOutOfRangeException>(() =>
                pads.touch.CreateStep(new DanceStep { id = 2, kind = 2, holdTime = "0", pads = PadsAt(0) + ",1" }));
            Natives.BeginLogCapture();
            pads.touch.ShowGrade(0);
            string none = string.Join("\n", Natives.EndLogCapture());
            Natives.BeginLogCapture();
            pads.touch.ShowGrade(3);
            string shown = string.Join("\n", Natives.EndLogCapture());
            Assert.AreEqual("", none, "grade 0 asks for no effect");
            Assert.Contains("1008", shown);
        }
    }
}
}
