using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class ComputeTests
{
    [Test]
    public void KernelsAreFoundByNameAndNullFindsNone()
    {
        ComputeShader shader = RenderingNatives.MakeComputeShader();
        Assert.AreEqual(0, shader.FindKernel("Main"), "the one kernel");
        Assert.AreEqual(-1, shader.FindKernel("Missing"), "an unknown name");
        Assert.AreEqual(-1, shader.FindKernel(null), "null");
        Object.DestroyImmediate(shader);
        Assert.Throws<NullReferenceException>(() => shader.FindKernel("Main"));
    }

    [Test]
    public void ParameterSettersWriteTheirBytesIntoTheConstantBuffer()
    {
        ComputeShader shader = RenderingNatives.MakeComputeShader();
        shader.SetFloat("scale", 2.5f);
        shader.SetInt("offset", 7);
        Assert.AreEqual(2.5f, RenderingNatives.ComputeFloat(shader, 0), "SetFloat");
        Assert.AreEqual(7.0f, (float)BitConverter.ToInt32(BitConverter.GetBytes(RenderingNatives.ComputeFloat(shader, 4)), 0),
                        "SetInt's four bytes");
        shader.SetFloat("undeclared", 9.0f);
        shader.SetFloat(null, 9.0f);
        Assert.AreEqual(2.5f, RenderingNatives.ComputeFloat(shader, 0), "an undeclared name changes nothing");
        shader.SetVector("scale", new Vector4(1, 2, 3, 4));
        Assert.AreEqual(4.0f, RenderingNatives.ComputeFloat(shader, 12), "a vector's 16 bytes");
        shader.SetFloats("offset", new float[] { 5, 6 });
        Assert.AreEqual(6.0f, RenderingNatives.ComputeFloat(shader, 8), "two floats from the offset");
        shader.SetFloats("offset", new float[] { 1, 1, 1, 1 });
        Assert.AreEqual(5.0f, RenderingNatives.ComputeFloat(shader, 4), "four floats from 4 do not fit 16 bytes");
        shader.SetInts("scale", null);
        Assert.AreEqual(1.0f, RenderingNatives.ComputeFloat(shader, 0), "a null array writes no bytes");
    }

    [Test]
    public void DispatchLogsOncePerCallOnThisDevice()
    {
        ComputeShader shader = RenderingNatives.MakeComputeShader();
        string[] logged = Rendering.Logged(() => {
            shader.Dispatch(0, 1, 1, 1);
            shader.Dispatch(0, 8, 8, 1);
        });
        Assert.AreEqual(2, logged.Length, "two dispatches");
        foreach (string line in logged)
            Assert.Contains("Platform does not support compute shaders", line);
    }

    [Test]
    public void TexturesAndBuffersMustBeLive()
    {
        ComputeShader shader = RenderingNatives.MakeComputeShader();
        Texture2D texture = new Texture2D(4, 4);
        shader.SetTexture(0, "Source", texture);
        Assert.IsTrue(RenderingNatives.ComputeTexture(shader) != 0, "the texture's ID is bound");
        Assert.Throws<NullReferenceException>(() => shader.SetTexture(0, "Source", null));
        ComputeBuffer first = new ComputeBuffer(4, 16);
        ComputeBuffer second = new ComputeBuffer(4, 16);
        shader.SetBuffer(0, "Points", first);
        int firstID = RenderingNatives.ComputeBufferSlot(shader);
        shader.SetBuffer(0, "Points", second);
        Assert.AreEqual(firstID + 1, RenderingNatives.ComputeBufferSlot(shader), "consecutive buffer IDs");
        first.Release();
        Assert.Throws<NullReferenceException>(() => shader.SetBuffer(0, "Points", first));
        Assert.Throws<NullReferenceException>(() => shader.SetBuffer(0, "Points", null));
        second.Release();
        Object.DestroyImmediate(texture);
    }

    [Test]
    public void ABufferOwnsItsNativeBufferUntilItIsReleased()
    {
        ComputeBuffer buffer = new ComputeBuffer(4, 16, ComputeBufferType.Counter);
        Assert.AreEqual(4, buffer.count, "count");
        Assert.AreEqual(16, buffer.stride, "stride");
        float[] data = new float[10];
        buffer.SetData(data);
        float[] read = { 3, 3, 3 };
        buffer.GetData(read);
        Assert.AreEqual(3.0f, read[0], "the device holds no storage: the array is left as it was");
        ComputeBuffer.CopyCount(buffer, null, 0);
        ComputeBuffer.CopyCount(null, buffer, 0);
        buffer.Release();
        buffer.Release();
        Assert.Throws<NullReferenceException>(() => { int unused = buffer.count; });
        Assert.Throws<NullReferenceException>(() => buffer.SetData(data));
        Assert.Throws<NullReferenceException>(() => buffer.SetData(null));
    }

    [Test]
    public void BuffersWithoutElementsOrStrideAreRefused()
    {
        foreach (int[] size in new int[][] { new int[] { -1, 16 }, new int[] { 0, 16 }, new int[] { 4, 0 } })
        {
            ComputeBuffer buffer = null;
            string[] logged = Rendering.Logged(() => buffer = new ComputeBuffer(size[0], size[1]));
            Assert.AreEqual(1, logged.Length, "one error for " + size[0] + " x " + size[1]);
            Assert.Contains("must both be above 0", logged[0]);
            Assert.Throws<NullReferenceException>(() => { int unused = buffer.count; });
            buffer.Release();
        }
    }

    static void Abandon() { new ComputeBuffer(1, 4); }

    [Test]
    public void AFinalisedBufferIsReleasedAtTheMainThreadsNextFrame()
    {
        Assert.IsTrue(SceneNatives.FinaliseAbandoned(Abandon) >= 1, "the finaliser queued its buffer");
        SceneNatives.ReleaseFinalizedRecords();
        Assert.AreEqual(0, SceneNatives.QueuedReleases(), "the frame step released it");
    }
    [Test]
    public void IndirectDrawsAndRandomWriteTargetsNeedLiveBuffers()
    {
        ComputeBuffer arguments = new ComputeBuffer(4, 4);
        string[] logged = Rendering.Logged(() => Graphics.DrawProceduralIndirect(MeshTopology.Triangles, arguments));
        Assert.AreEqual(1, logged.Length, "one error");
        Assert.Contains("Can't do indirect Graphics.DrawProcedural", logged[0]);
        logged = Rendering.Logged(() => Graphics.DrawProceduralIndirect((MeshTopology)99, arguments, 4));
        Assert.Contains("Graphics.DrawProcedural: unknown topology", logged[0]);

        Graphics.SetRandomWriteTarget(1, arguments);
        Graphics.SetRandomWriteTarget(2, (RenderTexture)null);
        Graphics.ClearRandomWriteTargets();
        arguments.Release();
        Assert.Throws<NullReferenceException>(() => Graphics.SetRandomWriteTarget(1, arguments));
        Assert.Throws<NullReferenceException>(() => Graphics.SetRandomWriteTarget(1, (ComputeBuffer)null));
    }
}
}
