using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class MaterialTests
{
    static Material Colored()
    {
        return new Material(ShaderTests.kColoredSource);
    }

    [Test]
    public void IntegersTravelAsFloats()
    {
        Material material = Colored();
        material.SetInt("_Shininess", 7);
        Assert.AreEqual(7.0f, material.GetFloat("_Shininess"));
        material.SetFloat("_Shininess", -0.5f);
        Assert.AreEqual(0, material.GetInt("_Shininess"));
        material.SetFloat("_Shininess", -2.9f);
        Assert.AreEqual(-2, material.GetInt("_Shininess"));
    }

    [Test]
    public void AbsentPropertiesAnswerDefaults()
    {
        Material material = Colored();
        Assert.AreEqual(new Color(0, 0, 0, 0), material.GetColor("_Missing"));
        Assert.AreEqual(0.0f, material.GetFloat("_Missing"));
        Assert.AreEqual(Matrix4x4.identity, material.GetMatrix("_Missing"));
        Assert.IsTrue(material.GetTexture("_Missing") == null, "no texture");
        Assert.AreEqual(new Vector2(0, 0), material.GetTextureOffset("_Missing"));
        Assert.AreEqual(new Vector2(1, 1), material.GetTextureScale("_Missing"));
        Assert.IsTrue(!material.HasProperty("_Missing"), "not there");
        Assert.AreEqual("", material.GetTag("NoSuchTag", false));
    }

    [Test]
    public void TheMainShortcutsUseTheShippedPropertyNames()
    {
        Material material = Colored();
        Assert.AreEqual(new Color(1, 0.5f, 0.25f, 1), material.color);
        material.color = new Color(0.25f, 0.5f, 0.75f, 1);
        Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1), material.GetColor("_Color"));
        material.mainTextureOffset = new Vector2(0.5f, 0.25f);
        material.mainTextureScale = new Vector2(2, 3);
        Assert.AreEqual(new Vector2(0.5f, 0.25f), material.GetTextureOffset("_MainTex"));
        Assert.AreEqual(new Vector2(2, 3), material.GetTextureScale("_MainTex"));
        material.SetVector("_Color", new Vector4(0.1f, 0.2f, 0.3f, 0.4f));
        Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), material.GetColor("_Color"));
        Assert.AreEqual(new Vector4(0.1f, 0.2f, 0.3f, 0.4f), material.GetVector(Shader.PropertyToID("_Color")));
    }

    [Test]
    public void ANullTextureUnbindsTheProperty()
    {
        Material material = Colored();
        Texture texture = RenderingNatives.MakeTexture();
        material.mainTexture = texture;
        Assert.AreEqual(texture, material.mainTexture);
        material.SetTexture("_MainTex", null);
        Assert.IsTrue(material.mainTexture == null, "unbound");
    }

    [Test]
    public void MatricesAreKeptAsGiven()
    {
        Material material = Colored();
        Matrix4x4 matrix = Matrix4x4.identity;
        matrix.m03 = 5;
        matrix.m12 = -2;
        material.SetMatrix("_Transform", matrix);
        Assert.AreEqual(matrix, material.GetMatrix("_Transform"));
        Assert.IsTrue(material.HasProperty("_Transform"), "a matrix counts as a property");
    }

    [Test]
    public void ANegativeRenderQueueReturnsToTheShaders()
    {
        Material material = Colored();
        Assert.AreEqual(3000, material.renderQueue);
        material.renderQueue = 2500;
        Assert.AreEqual(2500, material.renderQueue);
        material.renderQueue = -5;
        Assert.AreEqual(3000, material.renderQueue);
    }

    [Test]
    public void LerpClampsItsFactor()
    {
        Material start = Colored();
        Material end = Colored();
        Material target = Colored();
        start.SetFloat("_Shininess", 2);
        end.SetFloat("_Shininess", 6);
        target.Lerp(start, end, 1.7f);
        Assert.AreEqual(6.0f, target.GetFloat("_Shininess"));
        target.Lerp(start, end, -3);
        Assert.AreEqual(2.0f, target.GetFloat("_Shininess"));
        target.Lerp(start, end, 0.25f);
        Assert.AreEqual(3.0f, target.GetFloat("_Shininess"));
        Assert.Throws<NullReferenceException>(() => target.Lerp(null, end, 0.5f));
    }

    [Test]
    public void ADestroyedShaderReadsAsTheDefaultWhileTagsGiveTheirDefault()
    {
        Material material = Colored();
        Shader shader = material.shader;
        Assert.AreEqual("Transparent", material.GetTag("Queue", false, "none"));
        OrvunEngine.Object.DestroyImmediate(shader);
        Assert.IsTrue(material.shader != null, "never null");
        Assert.IsTrue(material.shader.name != "Test/Colored", "the default shader stands in");
        Assert.AreEqual("none", material.GetTag("Queue", false, "none"));
    }

    [Test]
    public void SetPassRefusesPassesOutsideTheDrawnSubshader()
    {
        Material material = Colored();
        material.name = "Paint";
        Assert.AreEqual(2, material.passCount);
        Assert.IsTrue(material.SetPass(1), "a pass that exists");
        Assert.AreEqual(material.shader, RenderingNatives.CurrentPassShader());
        Material other = new Material("Shader \"Test/Other\" { SubShader { Pass { } } }");
        Natives.BeginLogCapture();
        Assert.IsTrue(!material.SetPass(2), "the pass count is one too many");
        Assert.IsTrue(!material.SetPass(-1), "no negative passes");
        Assert.IsTrue(!other.SetPass(1), "another material's refused pass");
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(3, messages.Length);
        Assert.AreEqual("Trying to access pass 2, but material 'Paint' subshader (0) has only 2 valid passes.",
                        messages[0]);
        Assert.AreEqual("Trying to access pass -1, but material 'Paint' subshader (0) has only 2 valid passes.",
                        messages[1]);
        Assert.AreEqual(material.shader, RenderingNatives.CurrentPassShader());
    }

    [Test]
    public void ARefusedPassLeavesTheLastGoodOneForRender()
    {
        GameObject holder = new GameObject("quad");
        MeshFilter filter = (MeshFilter)holder.AddComponent(typeof(MeshFilter));
        Renderer renderer = (Renderer)holder.AddComponent(typeof(MeshRenderer));
        Mesh quad = new Mesh();
        quad.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0, 1, 0) };
        quad.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        filter.sharedMesh = quad;
        Rendering.Call(typeof(GL), "INTERNAL_set_modelview", null, Matrix4x4.identity);
        Rendering.Call(typeof(GL), "INTERNAL_CALL_LoadProjectionMatrix", null, Matrix4x4.identity);

        Material green = new Material("Shader \"Test/Green\" { SubShader { Pass { Cull Off ZTest Always Color (0,1,0,1) } } }");
        green.name = "Green";
        Assert.IsTrue(green.SetPass(0), "the green pass");
        string[] log = Rendering.Logged(delegate { Assert.IsTrue(!green.SetPass(1), "one pass only"); });
        Assert.AreEqual(1, log.Length);
        Assert.Contains("material 'Green'", log[0]);
        Rendering.Call(typeof(Renderer), "Render", renderer, 0);
        Assert.AreEqual(Rendering.Green, RenderingNatives.ReadPixel(12, 12), "inside the quad");
        Assert.AreEqual(Rendering.Black, RenderingNatives.ReadPixel(3, 3), "outside the quad");
    }

    [Test]
    public void SetPassChecksTheSubshaderItDrawsNotTheActiveOne()
    {
        // At LOD 200 the second subshader, of three passes, is active; the first, of one, is drawn.
        Material material = new Material(
            "Shader \"Test/TwoLevels\" { SubShader { LOD 500 Pass { } } " +
            "SubShader { LOD 100 Pass { } Pass { } Pass { } } }");
        material.shader.maximumLOD = 200;
        Assert.AreEqual(3, material.passCount);
        Natives.BeginLogCapture();
        Assert.IsTrue(!material.SetPass(2), "beyond the drawn subshader's passes");
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(1, messages.Length);
        Assert.Contains("subshader (0) has only 1 valid passes.", messages[0]);
        Assert.IsTrue(material.SetPass(0), "the drawn subshader's pass");
    }

    [Test]
    public void KeywordsKeepTheirOrderAndRepeatsOnlyWhenSet()
    {
        Material material = Colored();
        material.EnableKeyword("FIRST");
        material.EnableKeyword("FIRST");
        material.EnableKeyword("SECOND");
        Assert.AreEqual("FIRST SECOND", string.Join(" ", material.shaderKeywords));
        material.shaderKeywords = new string[] { "A", "A", null };
        Assert.AreEqual(3, material.shaderKeywords.Length);
        Assert.AreEqual("", material.shaderKeywords[2]);
        material.DisableKeyword("A");
        Assert.AreEqual(2, material.shaderKeywords.Length);
        material.shaderKeywords = null;
        Assert.AreEqual(0, material.shaderKeywords.Length);
        Assert.IsTrue(material.shaderKeywords != material.shaderKeywords, "a new array each time");
    }

    [Test]
    public void CopiesTakeTheSourcesProperties()
    {
        Material source = Colored();
        source.SetFloat("_Shininess", 0.75f);
        source.EnableKeyword("ONLY_ON_SOURCE");
        Material copy = new Material(source);
        Assert.AreEqual(0.75f, copy.GetFloat("_Shininess"));
        Assert.AreEqual(source.shader, copy.shader);
        Assert.AreEqual(0, copy.shaderKeywords.Length);

        Material other = Colored();
        other.CopyPropertiesFromMaterial(source);
        Assert.AreEqual(0.75f, other.GetFloat("_Shininess"));
        Natives.BeginLogCapture();
        other.CopyPropertiesFromMaterial(null);
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(1, messages.Length);
        Assert.AreEqual("Trying to copy properties from null material.", messages[0]);
    }

    [Test]
    public void AClearedShaderReadsAsTheDefault()
    {
        Material material = Colored();
        Shader other = new Material("Shader \"Test/Swapped\" { SubShader { Pass { } } }").shader;
        material.shader = other;
        Assert.AreEqual(other, material.shader);
        material.shader = null;
        Assert.IsTrue(material.shader != null && material.shader != other, "the default shader stands in");
    }

    [Test]
    public void ConstructorsRefuseNullSources()
    {
        Assert.Throws<NullReferenceException>(() => new Material((Shader)null));
        Assert.Throws<NullReferenceException>(() => new Material((Material)null));
        Material material = Colored();
        Material built = new Material(material.shader);
        Assert.AreEqual("Test/Colored", built.name);
    }
}
}
