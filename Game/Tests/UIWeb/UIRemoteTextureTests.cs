using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameTests
{
// A picture downloaded from the web host's loopback server, whose "/files/image.png" is 4 x 2
// pixels, into a picture widget that already shows a material of its own.
public class UIRemoteTextureTests
{
    class Rig
    {
        public GameObject go;
        public UIPicture picture;
        public Material before;
    }

    // Frames until the picture's material changes, or for the seconds given.
    static Rig Load(string address, double seconds)
    {
        Rig rig = new Rig();
        rig.go = new GameObject("Picture");
        rig.go.SetActive(false);
        rig.picture = rig.go.AddComponent<UIPicture>();
        rig.before = new Material("Shader \"Test/Picture\" { Properties { _MainTex (\"Picture\", 2D) = \"white\" {} } "
                                  + "SubShader { Pass { SetTexture [_MainTex] } } }");
        rig.picture.material = rig.before;
        rig.go.AddComponent<UIRemoteTexture>().address = address;
        rig.go.SetActive(true);
        DateTime deadline = DateTime.Now.AddSeconds(seconds);
        while (rig.picture.material == rig.before && DateTime.Now < deadline)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0.02f, 0);
        }
        return rig;
    }

    [Test]
    public void TheDownloadedPictureIsShownThroughAMaterialOfItsOwn()
    {
        Rig rig = Load(WebNatives.Url("/files/image.png"), 20);
        Material shown = rig.picture.material;
        Assert.IsTrue(shown != null && shown != rig.before, "a material of its own");
        Assert.IsTrue(shown.shader == rig.before.shader, "a copy of the widget's");
        OrvunEngine.Object.DestroyImmediate(rig.go);
        SceneNatives.RunFrame(0.02f, 0);
        Assert.IsTrue(shown == null, "destroyed with the component");
    }

    // A failed download keeps the widget's material and texture and says which address failed.
    [Test]
    public void AFailedDownloadKeepsThePictureAndNamesTheAddress()
    {
        string address = WebNatives.Url("/status/404");
        Natives.BeginLogCapture();
        Rig rig = Load(address, 2);
        string[] logged = Natives.EndLogCapture();
        Assert.IsTrue(rig.picture.material == rig.before, "the widget's own material");
        string expected = string.Format(UIToolkitText.RemoteTextureFailed, address, "404 Not Found");
        Assert.AreEqual(1, Array.FindAll(logged, line => line.Contains(expected)).Length, "one warning naming the address");
        OrvunEngine.Object.DestroyImmediate(rig.go);
    }
}
}
