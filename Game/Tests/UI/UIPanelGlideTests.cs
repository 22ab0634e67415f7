using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// The glide on the stepped toolkit clock: frames of 17 ms of real time whatever the game's time does.
public class UIPanelGlideTests
{
    static float now;

    static UIRenderPanel ClippedPanel()
    {
        UIToolkitClock.stepped = true;
        now = 100f;
        UIToolkitClock.steppedTime = now;
        UIRenderPanel panel = new GameObject("Panel").AddComponent<UIRenderPanel>();
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(5f, 6f, 100f, 80f);
        return panel;
    }

    static void Frame()
    {
        now += 0.017f;
        UIToolkitClock.steppedTime = now;
        SceneNatives.RunFrame(0.017f, 0);
    }

    static void CleanUp(UIRenderPanel panel)
    {
        OrvunEngine.Object.DestroyImmediate(panel.gameObject);
        UIToolkitClock.stepped = false;
        Time.timeScale = 1f;
    }

    [Test]
    public void ATargetAtThePositionArrivesOnTheFirstUpdate()
    {
        UIRenderPanel panel = ClippedPanel();
        panel.transform.localPosition = new Vector3(3f, 4f, 0f);
        int arrived = 0;
        UIPanelGlide glide = UIPanelGlide.Glide(panel.gameObject, new Vector3(3f, 4f, 0f), 10f);
        glide.onArrived = () => ++arrived;
        Frame();
        Assert.IsTrue(arrived == 1 && !glide.enabled, "arrived and idle");
        Assert.AreEqual(new Vector4(5f, 6f, 100f, 80f), panel.clipRect, "the clip unchanged");
        CleanUp(panel);
    }

    // Each 17 ms step covers 1 - 0.99^17 of what is left; within 0.5 % of the first distance it snaps.
    // The game's time scale is 0 throughout.
    [Test]
    public void StepsCoverTheSpringsShareAndShiftTheClipTheOtherWay()
    {
        UIRenderPanel panel = ClippedPanel();
        Time.timeScale = 0f;
        UIPanelGlide glide = UIPanelGlide.Glide(panel.gameObject, new Vector3(10f, 0f, 0f), 10f);
        float share = 1f - (float)Math.Pow(0.99, 17);
        float left = 10f;
        int frames = 0;
        while (glide.enabled && frames < 200)
        {
            float before = panel.transform.localPosition.x;
            Frame();
            ++frames;
            float x = panel.transform.localPosition.x;
            if (!glide.enabled)
            {
                Assert.IsTrue(10f - before > 0.05f - 1e-5f, "not yet near before the last step, frame " + frames);
                Assert.IsTrue(left * (1f - share) <= 0.05f + 1e-4f, "snapped within 0.5 %, frame " + frames);
                Assert.AreEqual(10f, x, "at the target");
                break;
            }
            Assert.AreNear(left * share, x - before, 1e-4f, "share of frame " + frames);
            left -= x - before;
            Assert.AreNear(5f - x, panel.clipRect.x, 1e-4f, "clip centre moves against the content, frame " + frames);
        }
        Assert.AreEqual(new Vector4(-5f, 6f, 100f, 80f), panel.clipRect, "(10, 0) moved the clip by (-10, 0)");
        Assert.IsTrue(frames > 10 && frames < 200, "arrived after " + frames + " frames");
        CleanUp(panel);
    }

    [Test]
    public void ARetargetKeepsTheArrivalDistance()
    {
        UIRenderPanel panel = ClippedPanel();
        UIPanelGlide glide = UIPanelGlide.Glide(panel.gameObject, new Vector3(100f, 0f, 0f), 10f);
        Frame();
        Assert.AreNear(0.5f, glide.arrivalDistance, 1e-5f, "a two-hundredth of 100");
        glide.onArrived = () => { };
        UIPanelGlide again = UIPanelGlide.Glide(panel.gameObject, new Vector3(0f, 400f, 0f), 20f);
        Assert.IsTrue(again == glide && glide.onArrived == null, "the same component, its callback cleared");
        Frame();
        Assert.AreNear(0.5f, glide.arrivalDistance, 1e-5f, "kept while gliding");
        glide.enabled = false;
        UIPanelGlide.Glide(panel.gameObject, new Vector3(0f, 0f, 0f), 20f);
        Frame();
        Assert.IsTrue(glide.arrivalDistance != 0.5f, "a glide from idle measures anew");
        CleanUp(panel);
    }
}
}
