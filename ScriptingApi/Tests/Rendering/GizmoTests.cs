using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GizmoTests
{
    [Test]
    public void ColorAndMatrixReadTheirFixedValuesWhateverIsSet()
    {
        Gizmos.color = Color.red;
        Assert.AreEqual(new Color(1, 1, 1, 1), Gizmos.color, "red reads white");
        Matrix4x4 scaled = Matrix4x4.identity;
        scaled[0, 0] = 3.0f;
        scaled[1, 3] = -2.0f;
        Gizmos.matrix = scaled;
        Assert.AreEqual(Matrix4x4.identity, Gizmos.matrix, "any matrix reads the identity");
    }

    [Test]
    public void EveryDrawingCallIsAcceptedAndLogsNothing()
    {
        Texture texture = RenderingNatives.MakeTexture();
        Action[] calls = {
            () => Gizmos.DrawRay(new Ray(Vector3.zero, Vector3.up)),
            () => Gizmos.DrawRay(new Vector3(float.NaN, 1, 2), new Vector3(1e30f, -1e30f, 0)),
            () => Gizmos.DrawLine(Vector3.zero, Vector3.one),
            () => Gizmos.DrawWireSphere(Vector3.zero, -1),
            () => Gizmos.DrawSphere(Vector3.one, float.PositiveInfinity),
            () => Gizmos.DrawWireCube(Vector3.zero, -Vector3.one),
            () => Gizmos.DrawCube(Vector3.zero, Vector3.one),
            () => Gizmos.DrawIcon(Vector3.zero, null),
            () => Gizmos.DrawIcon(Vector3.zero, "Light Gizmo.tiff", false),
            () => Gizmos.DrawGUITexture(new Rect(0, 0, 10, 10), null),
            () => Gizmos.DrawGUITexture(new Rect(0, 0, 10, 10), texture, null),
            () => Gizmos.DrawGUITexture(new Rect(0, 0, -5, 10), texture, 1, 2, 3, 4),
            () => Gizmos.DrawGUITexture(new Rect(0, 0, 10, 10), texture, -1, -2, -3, -4, null),
            () => Gizmos.DrawFrustum(Vector3.zero, 60, 100, 0.1f, 1.5f),
        };
        for (int i = 0; i < calls.Length; ++i)
            Assert.AreEqual(0, Rendering.Logged(calls[i]).Length, "call " + i + " logs nothing");
        Assert.AreEqual(new Color(1, 1, 1, 1), Gizmos.color, "and changes no state");
    }

    [Test]
    public void LightProbeGroupsHoldNoPositions()
    {
        LightProbeGroup group = new LightProbeGroup();
        Vector3[] first = group.probePositions;
        Assert.AreEqual(0, first.Length, "empty at first");
        group.probePositions = new Vector3[] { Vector3.one, Vector3.up };
        Assert.AreEqual(0, group.probePositions.Length, "a write is ignored");
        group.probePositions = null;
        Assert.AreEqual(0, group.probePositions.Length, "so is null");
        Assert.IsTrue(!object.ReferenceEquals(first, group.probePositions), "a new array every read");
    }
}
}
