using System;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class ShaderTests
{
    internal const string kColoredSource =
        "Shader \"Test/Colored\" { Properties { _Color (\"Main Color\", Color) = (1,0.5,0.25,1) " +
        "_MainTex (\"Base\", 2D) = \"white\" {} _Shininess (\"Shininess\", Float) = 0.5 } " +
        "SubShader { Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Opaque\" } " +
        "Pass { Color [_Color] } Pass { Color [_Color] } } }";

    [Test]
    public void AnOldBuiltinNameFindsTheShaderUnderItsCurrentName()
    {
        Shader shader = new Material(kColoredSource).shader;
        RenderingNatives.RegisterShader(shader, "Transparent/Diffuse");
        Assert.AreEqual(shader, Shader.Find("Transparent/Diffuse"));
        Assert.AreEqual(shader, Shader.Find("Alpha/Diffuse"));
        Assert.IsTrue(Shader.Find("No/Such Shader") == null, "a missing name gives null");
        Assert.IsTrue(Shader.Find(null) == null, "a null name is the empty name");
        Assert.IsTrue(Shader.FindBuiltin("No Such Builtin.shader") == null, "no built-in of that name");
    }

    [Test]
    public void PropertyIDsAreStableAndDistinct()
    {
        int color = Shader.PropertyToID("_SomeColor");
        Assert.AreEqual(color, Shader.PropertyToID("_SomeColor"));
        Assert.IsTrue(color != Shader.PropertyToID("_OtherColor"), "different names, different IDs");
        Assert.AreEqual(Shader.PropertyToID(""), Shader.PropertyToID(null));
    }

    [Test]
    public void TheGlobalMaximumLODStartsUnlimited()
    {
        Assert.AreEqual(2147483647, Shader.globalMaximumLOD);
        Shader.globalMaximumLOD = 300;
        Assert.AreEqual(300, Shader.globalMaximumLOD);
        Shader.globalMaximumLOD = 2147483647;
    }

    [Test]
    public void AShadersOwnLODAndQueueAreItsActiveSubshaders()
    {
        Shader shader = new Material(kColoredSource).shader;
        Assert.IsTrue(shader.isSupported, "a fixed-function shader runs here");
        Assert.AreEqual(-1, shader.maximumLOD);
        shader.maximumLOD = 200;
        Assert.AreEqual(200, shader.maximumLOD);
        Assert.AreEqual(3000, shader.renderQueue);
    }

    [Test]
    public void InstanceMembersOfANullShaderRaise()
    {
        Shader none = null;
        Assert.Throws<NullReferenceException>(() => { bool supported = none.isSupported; });
        Assert.Throws<NullReferenceException>(() => { none.maximumLOD = 1; });
    }

    [Test]
    public void ASixtyFifthKeywordSetsNothing()
    {
        long before = RenderingNatives.GlobalKeywordMask();
        Shader.EnableKeyword("TEST_KEYWORD_FIRST");
        Assert.IsTrue(RenderingNatives.GlobalKeywordMask() != before, "a fresh name gets a bit");
        // Fill the table; once it is full no new name has a bit.
        for (int i = 0; i < 70; ++i)
            Shader.EnableKeyword("TEST_KEYWORD_" + i);
        long full = RenderingNatives.GlobalKeywordMask();
        Shader.EnableKeyword("ONE_TOO_MANY");
        Assert.AreEqual(full, RenderingNatives.GlobalKeywordMask());
        Shader.DisableKeyword("ONE_TOO_MANY");
        Assert.AreEqual(full, RenderingNatives.GlobalKeywordMask());
        Shader.DisableKeyword("TEST_KEYWORD_FIRST");
        for (int i = 0; i < 70; ++i)
            Shader.DisableKeyword("TEST_KEYWORD_" + i);
        Assert.AreEqual(before, RenderingNatives.GlobalKeywordMask());
    }

    [Test]
    public void TexGenAndMatrixNamesNeedTheGlobalTexture()
    {
        Natives.BeginLogCapture();
        Shader.SetGlobalTexGenMode("_NeverSetTexture", TexGenMode.SphereMap);
        Shader.SetGlobalTextureMatrixName("_NeverSetTexture", "_SomeMatrix");
        Shader.SetGlobalTextureMatrixName("", "_SomeMatrix");
        Shader.SetGlobalTextureMatrixName("_NeverSetTexture", null);
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(4, messages.Length);
        Assert.Contains("SetGlobalTexGenMode: no global texture '_NeverSetTexture'", messages[0]);
        Assert.Contains("SetGlobalTextureMatrixName: no global texture '_NeverSetTexture'", messages[1]);
        Assert.AreEqual("SetGlobalTextureMatrixName: Invalid empty propertyName", messages[2]);
        Assert.AreEqual("SetGlobalTextureMatrixName: Invalid empty matrixName", messages[3]);
    }

    [Test]
    public void TexGenAndMatrixNamesGoToTheGlobalTexture()
    {
        Shader.SetGlobalTexture("_GlobalCookie", RenderingNatives.MakeTexture());
        Shader.SetGlobalTexGenMode("_GlobalCookie", TexGenMode.CubeReflect);
        Assert.AreEqual((int)TexGenMode.CubeReflect, RenderingNatives.GlobalTexGenMode("_GlobalCookie"));
        Shader.SetGlobalTextureMatrixName("_GlobalCookie", "_CookieMatrix");
        Assert.AreEqual(Shader.PropertyToID("_CookieMatrix"), RenderingNatives.GlobalTextureMatrixName("_GlobalCookie"));
        Assert.AreEqual(-2, RenderingNatives.GlobalTexGenMode("_NeverSetTexture"));
    }

    [Test]
    public void GlobalVectorsAreColoursAndIntegersFloats()
    {
        Shader.SetGlobalVector("_GlobalTint", new Vector4(0.5f, 0.25f, 2, -1));
        int tint = Shader.PropertyToID("_GlobalTint");
        float[] expected = { 0.5f, 0.25f, 2, -1 };
        for (int i = 0; i < 4; ++i)
            Assert.AreEqual(expected[i], RenderingNatives.GlobalVectorComponent(tint, i));
        Shader.SetGlobalColor(tint, new Color(0.1f, 0.2f, 0.3f, 0.4f));
        Assert.AreEqual(0.1f, RenderingNatives.GlobalVectorComponent(tint, 0), "stored unconverted");
        Shader.SetGlobalInt("_GlobalCount", 3);
        Assert.AreEqual(3.0f, RenderingNatives.GlobalFloat(Shader.PropertyToID("_GlobalCount")));
    }

    [Test]
    public void AGlobalTextureMustNotBeNull()
    {
        Assert.Throws<NullReferenceException>(() => Shader.SetGlobalTexture("_GlobalTex", null));
    }
}
}
