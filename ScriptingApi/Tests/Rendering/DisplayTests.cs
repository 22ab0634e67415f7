using System;
using System.Collections.Generic;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The display list as scripts hold it. This host has no shell display layer: every handle here
// names no connected screen, as a display kept after its screen went away does.
public class DisplayTests
{
    static void Recreate(params IntPtr[] handles)
    {
        Rendering.Call(typeof(Display), "RecreateDisplayList", null, new object[] { handles });
    }

    static void Fire()
    {
        Rendering.Call(typeof(Display), "FireDisplaysUpdated", null);
    }

    // A render buffer's words, which only the engine assembly reaches by name.
    static object Word(RenderBuffer buffer, string field)
    {
        return typeof(RenderBuffer).GetField(field, BindingFlags.NonPublic | BindingFlags.Instance).GetValue(buffer);
    }

    static RenderBuffer WithTexture(int instanceID)
    {
        object buffer = new RenderBuffer();
        typeof(RenderBuffer).GetField("m_RenderTextureInstanceID", BindingFlags.NonPublic | BindingFlags.Instance)
            .SetValue(buffer, instanceID);
        return (RenderBuffer)buffer;
    }

    [Test]
    public void TheListIsRebuiltFromTheHandlesWithNewObjects()
    {
        Display[] before = Display.displays;
        Assert.AreEqual(1, before.Length, "one display before the shell's first list");
        Assert.IsTrue(object.ReferenceEquals(before[0], Display.main), "and it is the main one");
        Recreate(new IntPtr(11), new IntPtr(12));
        Display[] two = Display.displays;
        Assert.AreEqual(2, two.Length, "two handles, two displays");
        Assert.IsTrue(object.ReferenceEquals(two[0], Display.main), "the first is the main one");
        Assert.IsTrue(!object.ReferenceEquals(two[0], before[0]), "a new object, not the placeholder");
        Recreate(new IntPtr(11), new IntPtr(12));
        Assert.IsTrue(!object.ReferenceEquals(Display.displays[1], two[1]), "every list makes new objects");
        Assert.Throws<IndexOutOfRangeException>(() => Recreate());
        Assert.AreEqual(0, Display.displays.Length, "an empty list is kept");
        Recreate(IntPtr.Zero);
    }

    [Test]
    public void HandlersRunInSubscriptionOrderOncePerFiring()
    {
        List<string> calls = new List<string>();
        Display.DisplaysUpdatedHandler first = () => calls.Add("first");
        Display.DisplaysUpdatedHandler second = () => calls.Add("second");
        Fire();
        Assert.AreEqual(0, calls.Count, "nothing without handlers");
        Display.displaysUpdated += first;
        Display.displaysUpdated += second;
        Fire();
        Assert.AreEqual("first second", string.Join(" ", calls.ToArray()), "both, in order");
        Display.displaysUpdated -= first;
        Fire();
        Assert.AreEqual("first second second", string.Join(" ", calls.ToArray()), "the one left");
        Display.displaysUpdated -= second;
    }

    [Test]
    public void ADisplayWithoutItsScreenReadsZerosAndChangesNothing()
    {
        Recreate(new IntPtr(0x5150));
        Display gone = Display.main;
        Assert.AreEqual("0 0 0 0", gone.systemWidth + " " + gone.systemHeight + " " + gone.renderingWidth + " " +
                                       gone.renderingHeight, "sizes");
        Assert.AreEqual(gone.systemWidth, gone.renderingWidth, "rendering equals system width");
        Assert.AreEqual(IntPtr.Zero, Word(gone.colorBuffer, "m_BufferPtr"), "no colour surface");
        Assert.AreEqual(IntPtr.Zero, Word(gone.depthBuffer, "m_BufferPtr"), "no depth surface");
        Assert.AreEqual(0, Word(gone.colorBuffer, "m_RenderTextureInstanceID"), "the screen's, no texture's");
        string[] logged = Rendering.Logged(() => gone.SetRenderingResolution(320, 240));
        Assert.AreEqual("Display.SetRenderingResolution: the display's screen is no longer connected; nothing changes.",
                        string.Join("|", logged), "a request for a screen gone");
        Recreate(IntPtr.Zero);
    }

    [Test]
    public void BufferCallsKeepTheRenderTextureWords()
    {
        object[] arguments = { new IntPtr(3), WithTexture(7), WithTexture(7) };
        typeof(Display).GetMethod("GetRenderingBuffersImpl", BindingFlags.NonPublic | BindingFlags.Static)
            .Invoke(null, arguments);
        Assert.AreEqual(7, Word((RenderBuffer)arguments[1], "m_RenderTextureInstanceID"), "colour's word kept");
        Assert.AreEqual(7, Word((RenderBuffer)arguments[2], "m_RenderTextureInstanceID"), "depth's word kept");
    }

    [Test]
    public void NonPositiveSizesAreRefused()
    {
        int[][] sizes = { new int[] { 0, 480 }, new int[] { 640, 0 }, new int[] { -1, -1 }, new int[] { int.MinValue, 5 } };
        foreach (int[] size in sizes)
        {
            string[] logged = Rendering.Logged(() => Display.main.SetRenderingResolution(size[0], size[1]));
            Assert.AreEqual("Display.SetRenderingResolution: " + size[0] + " x " + size[1] +
                                " is no size to render at; the display keeps its resolution.",
                            string.Join("|", logged), size[0] + " x " + size[1]);
        }
    }
}
}
