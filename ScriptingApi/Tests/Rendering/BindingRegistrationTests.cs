using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class BindingRegistrationTests
{
    // The bindings each class has here, in registration order: every class its full set. The text
    // and GUI classes' tables are checked beside their own tests.
    static readonly object[][] kClasses = {
        new object[] { typeof(CombineInstance), 1 },
        new object[] { typeof(Mesh), 45 },
        new object[] { typeof(StaticBatchingUtility), 2 },
        new object[] { typeof(MeshFilter), 4 },
        new object[] { typeof(Renderer), 40 },
        new object[] { typeof(MaterialPropertyBlock), 12 },
        new object[] { typeof(LineRenderer), 6 },
        new object[] { typeof(TrailRenderer), 8 },
        new object[] { typeof(SkinnedMeshRenderer), 15 },
        new object[] { typeof(Sprite), 9 },
        new object[] { typeof(SpriteRenderer), 4 },
        new object[] { typeof(Graphics), 18 },
        new object[] { typeof(GeometryUtility), 2 },
        new object[] { typeof(GL), 32 },
        new object[] { typeof(Screen), 24 },
        new object[] { typeof(Texture), 18 },
        new object[] { typeof(Texture2D), 20 },
        new object[] { typeof(Cubemap), 8 },
        new object[] { typeof(Texture3D), 6 },
        new object[] { typeof(RenderTexture), 44 },
        new object[] { typeof(LODGroup), 10 },
        new object[] { typeof(Gradient), 8 },
        new object[] { typeof(Camera), 82 },
        new object[] { typeof(QualitySettings), 37 },
        new object[] { typeof(LightProbes), 6 },
        new object[] { typeof(LightmapSettings), 8 },
        new object[] { typeof(RenderSettings), 22 },
        new object[] { typeof(OcclusionArea), 4 },
        new object[] { typeof(OcclusionPortal), 2 },
        new object[] { typeof(LensFlare), 8 },
        new object[] { typeof(Projector), 16 },
        new object[] { typeof(Skybox), 2 },
        new object[] { typeof(Light), 35 },
        new object[] { typeof(ComputeShader), 9 },
        new object[] { typeof(ComputeBuffer), 7 },
        new object[] { typeof(WindZone), 12 },
        new object[] { typeof(Gizmos), 12 },
        new object[] { typeof(LightProbeGroup), 2 },
        new object[] { typeof(Display), 4 },
        new object[] { typeof(ParticleEmitter), 39 },
        new object[] { typeof(ParticleAnimator), 18 },
        new object[] { typeof(ParticleRenderer), 18 },
    };

    // Declared by a rendering class but registered by the GUI, whose texture drawing they use:
    // Graphics has 18 here and this one there.
    static readonly HashSet<string> kRegisteredByTheGUI = new HashSet<string> { "OrvunEngine.Graphics::DrawTexture" };

    [Test]
    public void EachClassRegistersItsDeclaredCallsOnceAsOneRun()
    {
        BindingRuns.Check(RenderingNatives.RegisteredNames(), kClasses, kRegisteredByTheGUI);
    }
}
}
