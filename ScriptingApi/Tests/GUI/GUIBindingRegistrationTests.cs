using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GUIBindingRegistrationTests
{
    [Test]
    public void TheGUIElementClassesRegisterTheirDeclaredCallsOnceAsOneRunEach()
    {
        object[][] classes = {
            new object[] { typeof(GUIElement), 2 }, new object[] { typeof(GUITexture), 8 },
            new object[] { typeof(GUIText), 24 },   new object[] { typeof(GUILayer), 1 },
        };
        BindingRuns.Check(GUINatives.RegisteredNames(), classes, new HashSet<string>());
    }

    [Test]
    public void GraphicsDrawTextureIsTheGUIsOneCallOfGraphicsNineteen()
    {
        Assert.AreEqual("OrvunEngine.Graphics::DrawTexture", string.Join(" ", GUINatives.GraphicsTextureNames()),
                        "the GUI's table");
        List<string> declared = BindingRuns.DeclaredInternalCalls(typeof(Graphics), new HashSet<string>());
        Assert.AreEqual(19, declared.Count, "Graphics declares 18 calls of the rendering bindings and this one");
        Assert.IsTrue(declared.Contains("OrvunEngine.Graphics::DrawTexture"), "DrawTexture among them");
    }
}
}
