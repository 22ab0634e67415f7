using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// A list at the origin that clips 200 x 200 around itself, with the snap on the scroll panel's object
// and cards 100 apart along x from 0. The toolkit clock is stepped by 17 ms per frame.
public class UISnapToChildTests
{
    static float now;

    class Rig
    {
        public UIRenderPanel panel;
        public UIScrollPanel scroll;
        public UISnapToChild snap;
        public UIScrollBar bar;
        public int otherListener;
        public int snapped;
    }

    static Rig Build(int cards, float cardY, Action<Rig> configure)
    {
        UIToolkitClock.stepped = true;
        UIToolkitPlatform.isPlaying = true;
        now = 20f;
        UIToolkitClock.steppedTime = now;
        Rig rig = new Rig();
        GameObject list = new GameObject("List");
        list.SetActive(false);
        rig.panel = list.AddComponent<UIRenderPanel>();
        rig.panel.clipMode = UIClipMode.HardEdge;
        rig.panel.clipRect = new Vector4(0f, 0f, 200f, 200f);
        for (int i = 0; i < cards; ++i)
        {
            GameObject card = new GameObject("Card " + i);
            card.transform.parent = list.transform;
            card.transform.localPosition = new Vector3(100f * i, i == 0 ? 0f : cardY, 0f);
            card.transform.localScale = new Vector3(80f, 80f, 1f);
            card.AddComponent<UISizedWidget>();
        }
        rig.scroll = list.AddComponent<UIScrollPanel>();
        rig.scroll.onMotionEnd = () => ++rig.otherListener;
        rig.snap = list.AddComponent<UISnapToChild>();
        rig.snap.onSnapped = () => ++rig.snapped;
        if (configure != null)
            configure(rig);
        list.SetActive(true);
        Frame();
        return rig;
    }

    static void Frame()
    {
        now += 0.017f;
        UIToolkitClock.steppedTime = now;
        SceneNatives.RunFrame(0.017f, 0);
    }

    static void Settle(Rig rig)
    {
        UIPanelGlide glide = rig.panel.GetComponent<UIPanelGlide>();
        for (int i = 0; i < 400 && glide != null && glide.enabled; ++i)
            Frame();
    }

    static void CleanUp(Rig rig)
    {
        if (rig.bar != null)
            OrvunEngine.Object.DestroyImmediate(rig.bar.gameObject);
        OrvunEngine.Object.DestroyImmediate(rig.panel.gameObject);
        UIToolkitClock.stepped = false;
        UIToolkitPlatform.isPlaying = Application.isPlaying;
    }

    // A flick to the left with momentum 20 picks the point 70 right of the centre: card 1, though
    // card 0 lies at the centre.
    [Test]
    public void AFlickGlidesTheCardTheCoastWouldCarryToTheCentre()
    {
        Rig rig = Build(5, 0f, null);
        Settle(rig);
        Assert.IsTrue(rig.snap.centeredObject.name == "Card 0", "the start-up snap centres card 0");
        rig.snapped = 0;
        rig.scroll.momentum = new Vector3(-20f, 0f, 0f);
        rig.snap.Snap();
        Assert.AreEqual(Vector3.zero, rig.scroll.momentum, "the momentum is spent on the pick");
        Assert.AreEqual("Card 1", rig.snap.centeredObject.name, "3.5 x the momentum behind the centre");
        Assert.AreEqual(0, rig.snapped, "not yet arrived");
        Settle(rig);
        Assert.AreEqual(new Vector3(-100f, 0f, 0f), rig.panel.transform.localPosition, "card 1 at the centre");
        Assert.AreNear(100f, rig.panel.clipRect.x, 1e-3f, "the clip moved the other way");
        Assert.AreEqual(1, rig.snapped, "onSnapped on arrival");
        CleanUp(rig);
    }

    [Test]
    public void AListWithoutChildrenGlidesNowhere()
    {
        Rig rig = Build(0, 0f, null);
        rig.scroll.momentum = new Vector3(-20f, 0f, 0f);
        rig.snap.Snap();
        Assert.IsTrue(rig.snap.centeredObject == null, "no centred object");
        Assert.IsTrue(rig.panel.GetComponent<UIPanelGlide>() == null, "no glide");
        CleanUp(rig);
    }

    [Test]
    public void TheSnapTakesOverTheMotionEndOfThePanelAndItsBar()
    {
        Rig rig = Build(5, 0f, r =>
        {
            r.bar = new GameObject("Bar").AddComponent<UIScrollBar>();
            r.bar.dragEnded = () => ++r.otherListener;
            r.scroll.horizontalBar = r.bar;
        });
        Settle(rig);
        foreach (bool throughBar in new[] { false, true })
        {
            rig.scroll.momentum = new Vector3(-50f, 0f, 0f);
            if (throughBar)
                rig.bar.dragEnded();
            else
                rig.scroll.onMotionEnd();
            Assert.AreEqual(0, rig.otherListener, "the earlier listener is dropped, bar " + throughBar);
            Assert.AreEqual(Vector3.zero, rig.scroll.momentum, "a snap ran, bar " + throughBar);
            Settle(rig);
        }
        Assert.AreEqual("Card 4", rig.snap.centeredObject.name, "175 to the right picks card 2, then card 4");
        rig.snap.enabled = false;
        rig.scroll.momentum = new Vector3(-50f, 0f, 0f);
        rig.scroll.onMotionEnd();
        Assert.IsTrue(rig.scroll.momentum.x != 0f, "a disabled snap does nothing");
        CleanUp(rig);
    }

    [Test]
    public void ALockedAxisIsNotSnapped()
    {
        Rig rig = Build(5, 30f, r => r.scroll.axisFactor = new Vector3(1f, 0f, 1f));
        Settle(rig);
        rig.scroll.momentum = new Vector3(-20f, 0f, 0f);
        rig.snap.Snap();
        Settle(rig);
        Assert.AreEqual("Card 1", rig.snap.centeredObject.name, "picked");
        Assert.AreEqual(new Vector3(-100f, 0f, 0f), rig.panel.transform.localPosition, "moved along x only");
        CleanUp(rig);
    }

    [Test]
    public void WithoutAScrollPanelItWarnsOnceAndTurnsOff()
    {
        GameObject list = new GameObject("Bare");
        Natives.BeginLogCapture();
        UISnapToChild snap = list.AddComponent<UISnapToChild>();
        SceneNatives.RunFrame(0.02f, 0);
        SceneNatives.RunFrame(0.02f, 0);
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(1, logged.Length, "one warning: " + string.Join(" | ", logged));
        Assert.Contains("UISnapToChild found no UIScrollPanel above it and is disabled", logged[0]);
        Assert.IsTrue(!snap.enabled, "disabled");
        OrvunEngine.Object.DestroyImmediate(list);
    }
}
}
