using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class TextBindingRegistrationTests
{
    [Test]
    public void TextMeshAndFontRegisterTheirDeclaredCallsOnceAsOneRunEach()
    {
        object[][] classes = { new object[] { typeof(TextMesh), 24 }, new object[] { typeof(Font), 10 } };
        BindingRuns.Check(TextNatives.RegisteredNames(), classes, new HashSet<string>());
    }
}
}
