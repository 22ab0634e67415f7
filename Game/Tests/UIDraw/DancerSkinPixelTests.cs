using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Tables;
using OrvunGameTests;

namespace OrvunGameUiTests
{
// A dancer of the game's tool-built bundles wearing the shirt, drawn on Mesa's OpenGL ES 2.0 by an
// orthographic camera: 64 x 64 pixels over 3 x 3 world units, the body's feet 0.2 units above the
// bottom edge. The shirt was re-bound to the body's bones, so its pixels follow the body's chest.
public class DancerSkinPixelTests
{
    const int Size = 64;
    const float PixelsPerUnit = Size / 3f;
    static readonly Color Clear = new Color(0f, 0f, 0f, 1f);
    static readonly Color BodyColour = new Color(0f, 0f, 1f, 1f);
    static readonly Color ShirtColour = new Color(0f, 1f, 0f, 1f);

    const string kShirt = "<Table><Equip id='30' name='top-m01_shirt' detail='' equip='' item='' number1='0' " +
                          "number3='0' kind='1' version='1' number2='0' label=''/></Table>";

    static Camera FrontCamera()
    {
        Camera camera = new GameObject("Front").AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 1.5f;
        camera.transform.position = new Vector3(0f, 1.3f, -10f);
        camera.nearClipPlane = 1f;
        camera.farClipPlane = 20f;
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = Clear;
        camera.targetTexture = new RenderTexture(Size, Size, 16);
        camera.ResetAspect();
        return camera;
    }

    // As the player loop draws: the culling of one picture finds the skins, which are skinned
    // before the next.
    static Color32[] Draw(Camera camera)
    {
        camera.Render();
        RenderingNatives.SkinMeshes();
        camera.Render();
        RenderTexture.active = camera.targetTexture;
        Texture2D picture = new Texture2D(Size, Size, TextureFormat.ARGB32, false);
        picture.ReadPixels(new Rect(0, 0, Size, Size), 0, 0);
        RenderTexture.active = null;
        return picture.GetPixels32();
    }

    // The bundles' materials name the game's built-in shader, which this host has not: the same
    // shader, read from its file, draws each part in a colour of its own.
    static void Paint(Transform part, Shader shader, Color colour)
    {
        Material material = new Material(shader);
        material.SetColor("_Color", colour);
        part.GetComponent<Renderer>().sharedMaterial = material;
    }

    static bool Is(Color32 pixel, Color colour)
    {
        Color32 want = colour;
        return System.Math.Abs(pixel.r - want.r) <= 2 && System.Math.Abs(pixel.g - want.g) <= 2 &&
               System.Math.Abs(pixel.b - want.b) <= 2;
    }

    // The pixels of the colour: their count and mean column, in the rows from low to high.
    static void Find(Color32[] picture, Color colour, int low, int high, out int count, out float meanX)
    {
        count = 0;
        float sum = 0f;
        for (int y = low; y <= high; ++y)
            for (int x = 0; x < Size; ++x)
                if (Is(picture[y * Size + x], colour))
                {
                    ++count;
                    sum += x;
                }
        meanX = count > 0 ? sum / count : -1f;
    }

    static int Row(float worldY) { return (int)((worldY + 0.2f) * PixelsPerUnit); }

    [Test]
    public void TheWornShirtsPixelsFollowARotatedChestBone()
    {
        GameObject root = ServiceRoot.New();
        BundleLoader loader = root.AddComponent<BundleLoader>();
        root.AddComponent<EquipItemTable>().Load("items", () => kShirt);
        GameBundleFiles.Add(loader, "Numbered/0.numbered.orvun3d", ContentUrls.NumberedBundleUrl("0"));
        GameBundleFiles.Add(loader, "Named/Idle0.named.orvun3d", ContentUrls.NamedBundleUrl("Idle0"));
        GameBundleFiles.Add(loader, "Equip/top-m01_shirt.equip.orvun3d", ContentUrls.EquipBundleUrl("top-m01_shirt"));
        GameUtil util = new GameObject(PanelAccess.UtilityName).AddComponent<GameUtil>();
        Camera camera = FrontCamera();
        try
        {
            AvatarModel dancer = util.GetOrCreateDancer(5, false, "Pixel", 1);
            dancer.equipment = "30";
            dancer.BuildPreviewAt(Vector3.zero, Vector3.one, Vector3.zero);
            Assert.IsTrue(dancer.HasModel(), "built");
            Shader flat = new Material(File.ReadAllText(UIDrawTestPaths.DancerShader)).shader;
            Paint(dancer.FindPart("Skin"), flat, BodyColour);
            Paint(dancer.FindPart("top"), flat, ShirtColour);
            // The bones stay where the test puts them.
            dancer.model.animation.Stop();

            Color32[] before = Draw(camera);
            // The shirt's upper half, above the chest bone, is bound to the chest.
            int shirtBefore, legsBefore;
            float shirtXBefore, legsXBefore;
            Find(before, ShirtColour, Row(1.6f), Row(2.0f), out shirtBefore, out shirtXBefore);
            Find(before, BodyColour, Row(0.1f), Row(1.0f), out legsBefore, out legsXBefore);
            Assert.IsTrue(shirtBefore > 30, "the shirt is drawn over the chest: " + shirtBefore + " pixels");
            Assert.IsTrue(legsBefore > 40, "the body below it: " + legsBefore + " pixels");
            Assert.AreNear(Size / 2f, shirtXBefore, 1.5f, "the shirt stands upright in the middle");

            dancer.FindPart("Bip Chest").localRotation = Quaternion.AngleAxis(60f, Vector3.forward);
            Color32[] after = Draw(camera);
            int shirtAfter, legsAfter;
            float shirtXAfter, legsXAfter;
            Find(after, ShirtColour, Row(1.6f), Row(2.0f), out shirtAfter, out shirtXAfter);
            Find(after, BodyColour, Row(0.1f), Row(1.0f), out legsAfter, out legsXAfter);
            Assert.IsTrue(shirtAfter > 10, "the shirt is still drawn: " + shirtAfter + " pixels");
            Assert.IsTrue(System.Math.Abs(shirtXAfter - shirtXBefore) > 1f,
                          "its upper part leans with the chest: mean column " + shirtXBefore + " then " + shirtXAfter);
            int moved = 0;
            for (int i = 0; i < before.Length; ++i)
                moved += Is(before[i], ShirtColour) != Is(after[i], ShirtColour) ? 1 : 0;
            Assert.IsTrue(moved > 30, "the shirt's pixels moved: " + moved);
            Assert.AreEqual(legsBefore, legsAfter, "the hips' part of the body stays");
            Assert.AreNear(legsXBefore, legsXAfter, 0.01f, "where it was");
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(camera.gameObject);
            OrvunEngine.Object.DestroyImmediate(util.gameObject);
            loader.UnloadAll(true);
            OrvunEngine.Object.DestroyImmediate(root);
        }
    }
}
}
