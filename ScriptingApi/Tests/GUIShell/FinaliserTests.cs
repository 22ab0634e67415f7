using System;
using System.Threading;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The wrappers whose finalisers free native records: the collector's thread only queues the
// release, and the main thread's frame step frees it.
public class FinaliserTests
{
    struct Case
    {
        public string name;
        public ThreadStart abandon;

        public Case(string name, ThreadStart abandon)
        {
            this.name = name;
            this.abandon = abandon;
        }
    }

    const int kDropped = 20;

    static ThreadStart Dropping(Func<object> make)
    {
        return () => {
            for (int i = 0; i < kDropped; ++i)
                make();
        };
    }

    static readonly Case[] kCases = {
        new Case("Event", Dropping(() => new Event())),
        new Case("GUIStyle", Dropping(() => new GUIStyle())),
        new Case("RectOffset", Dropping(() => new RectOffset())),
        new Case("AnimationCurve", Dropping(() => new AnimationCurve())),
        new Case("Gradient", Dropping(() => new Gradient())),
        new Case("AnimationEvent", Dropping(() => new AnimationEvent())),
        new Case("MaterialPropertyBlock", Dropping(() => new MaterialPropertyBlock())),
        new Case("TouchScreenKeyboard", Dropping(() => TouchScreenKeyboard.Open("dropped"))),
    };

    [Test]
    public void AWrapperFinalisedOnTheCollectorsThreadIsReleasedAtTheMainThreadsFrame()
    {
        foreach (Case c in kCases)
        {
            int queued = SceneNatives.FinaliseAbandoned(c.abandon);
            Assert.IsTrue(queued >= 1, c.name + ": its finaliser queued the release, " + queued);
            SceneNatives.ReleaseFinalizedRecords();
            Assert.AreEqual(0, SceneNatives.QueuedReleases(), c.name + ": the frame step released it");
        }
    }
}
}
