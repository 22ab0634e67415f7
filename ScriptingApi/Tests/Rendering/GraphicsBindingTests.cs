using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GraphicsBindingTests
{
    static object Field(object value, string name)
    {
        return value.GetType().GetField(name, BindingFlags.NonPublic | BindingFlags.Instance).GetValue(value);
    }

    static object Buffer(RenderTexture texture, string which)
    {
        object[] args = { new RenderBuffer() };
        Rendering.Call(typeof(RenderTexture), which, texture, args);
        return args[0];
    }

    static object Active(string which)
    {
        object[] args = { new RenderBuffer() };
        Rendering.Call(typeof(Graphics), which, null, args);
        return args[0];
    }

    static void Clear(Color colour)
    {
        Rendering.Call(typeof(GL), "INTERNAL_CALL_Internal_Clear", null, true, true, colour, 1.0f);
    }

    [Test]
    public void TheScreenHasNoActiveBuffers()
    {
        foreach (string which in new string[] { "GetActiveColorBuffer", "GetActiveDepthBuffer" })
        {
            object buffer = Active(which);
            Assert.AreEqual(0, Field(buffer, "m_RenderTextureInstanceID"), which + " instance ID");
            Assert.AreEqual(IntPtr.Zero, Field(buffer, "m_BufferPtr"), which + " surface");
        }
    }

    [Test]
    public void BuffersOfARenderTextureBecomeTheTarget()
    {
        Clear(new Color(1, 0, 0, 1));
        RenderTexture texture = new RenderTexture(16, 16, 16);
        object colour = Buffer(texture, "GetColorBuffer");
        object depth = Buffer(texture, "GetDepthBuffer");
        Rendering.Call(typeof(Graphics), "Internal_SetRTBuffer", null, colour, depth);
        Assert.IsTrue(RenderTexture.active == texture, "the texture is the target");
        Assert.AreEqual(Field(colour, "m_BufferPtr"), Field(Active("GetActiveColorBuffer"), "m_BufferPtr"), "its colour");
        Clear(new Color(0, 0, 1, 1));
        Rendering.Call(typeof(Graphics), "Internal_SetRT", null, null, 0, -1);
        Assert.AreEqual(Rendering.Red, RenderingNatives.ReadPixel(2, 2), "the screen was not drawn to");
    }

    [Test]
    public void MixedOrTooManyBuffersAreRefused()
    {
        RenderTexture texture = new RenderTexture(16, 16, 16);
        object colour = Buffer(texture, "GetColorBuffer");
        object screen = new RenderBuffer();
        object[][] cases = {
            new object[] { colour, screen, "You're trying to set depth buffer from the screen." },
            new object[] { screen, Buffer(texture, "GetDepthBuffer"), "You're trying to set color buffer from the screen." },
        };
        foreach (object[] row in cases)
        {
            object[] pair = row;
            string[] log = Rendering.Logged(delegate {
                Rendering.Call(typeof(Graphics), "Internal_SetRTBuffer", null, pair[0], pair[1]);
            });
            Assert.Contains((string)row[2], log[0]);
            Assert.IsTrue(RenderTexture.active == null, "nothing changed");
        }
        // A surface its texture does not hold never reaches the device.
        object forged = Buffer(texture, "GetColorBuffer");
        forged.GetType().GetField("m_BufferPtr", BindingFlags.NonPublic | BindingFlags.Instance)
            .SetValue(forged, new IntPtr(0x1234));
        string[] refused = Rendering.Logged(delegate {
            Rendering.Call(typeof(Graphics), "Internal_SetRTBuffer", null, forged, Buffer(texture, "GetDepthBuffer"));
        });
        Assert.Contains("is not one of its render texture's surfaces", refused[0]);
        Assert.IsTrue(RenderTexture.active == null, "the forged buffer changed nothing");
        foreach (int count in new int[] { 0, 5 })
        {
            Array buffers = Array.CreateInstance(typeof(RenderBuffer), count);
            for (int i = 0; i < count; ++i)
                buffers.SetValue(colour, i);
            string[] log = Rendering.Logged(delegate {
                Rendering.Call(typeof(Graphics), "Internal_SetRTBuffers", null, buffers, colour);
            });
            Assert.Contains("Invalid color buffer count for SetRenderTarget", log[0]);
        }
    }
}
}
