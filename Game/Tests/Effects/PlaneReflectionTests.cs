using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Effects;

namespace OrvunGameEffectsTests
{
// The three kinds of planar reflection on a 4 x 4 floor (or a wall) drawn by real cameras.
public class PlaneReflectionTests
{
    static readonly Color Floor = new Color(0.1f, 0.1f, 0.1f, 1f);
    static readonly Color White = new Color(1f, 1f, 1f, 1f);
    static readonly Vector3 EyePosition = new Vector3(0f, 2f, -4f);

    struct Kind
    {
        public string name;
        public Func<GameObject, PlaneReflection> add;
    }

    static readonly Kind[] Kinds = {
        new Kind { name = "PlanarMirror", add = go => go.AddComponent<PlanarMirror>() },
        new Kind { name = "MirrorSurface", add = go => go.AddComponent<MirrorSurface>() },
        new Kind { name = "MeshPlaneReflection", add = go => go.AddComponent<MeshPlaneReflection>() },
    };

    static GameObject MirrorFloor()
    {
        EffectScene.UseGameResources();
        return EffectScene.Quad("Floor", 4f, EffectScene.MirrorMaterial(Floor, White));
    }

    // The reflection the camera's reflection camera applies: its view is the camera's times it.
    static Matrix4x4 ReflectionOf(Camera camera, PlaneReflection mirror)
    {
        return camera.worldToCameraMatrix.inverse * mirror.mirrorCameras[camera].worldToCameraMatrix;
    }

    static void AreNear(Vector3 expected, Vector3 actual, string what)
    {
        Assert.AreNear(expected.x, actual.x, 1e-3f, what + " x");
        Assert.AreNear(expected.y, actual.y, 1e-3f, what + " y");
        Assert.AreNear(expected.z, actual.z, 1e-3f, what + " z");
    }

    [Test]
    public void NothingIsMadeForASurfaceThatIsNotDrawn()
    {
        string[] cases = { "renderer disabled", "no shared material", "component disabled" };
        foreach (Kind kind in Kinds)
            foreach (string c in cases)
            {
                GameObject floor = MirrorFloor();
                PlaneReflection mirror = kind.add(floor);
                Camera eye = EffectScene.Eye("Eye", EyePosition, Vector3.zero);
                if (c == cases[0])
                    floor.GetComponent<Renderer>().enabled = false;
                else if (c == cases[1])
                    floor.GetComponent<Renderer>().sharedMaterial = null;
                else
                    mirror.enabled = false;
                eye.Render();
                Assert.AreEqual(0, mirror.mirrorCameras.Count, kind.name + ", " + c + ": reflection cameras");
                Assert.IsTrue(mirror.mirrorTexture == null, kind.name + ", " + c + ": no texture");
                EffectScene.Destroy(floor, eye);
            }
    }

    [Test]
    public void TwoCamerasGetTwoReflectionCamerasSharingOneTexture()
    {
        foreach (Kind kind in Kinds)
        {
            GameObject floor = MirrorFloor();
            PlaneReflection mirror = kind.add(floor);
            Camera a = EffectScene.Eye("A", EyePosition, Vector3.zero);
            Camera b = EffectScene.Eye("B", new Vector3(2f, 3f, -3f), Vector3.zero);
            a.Render();
            RenderTexture first = mirror.mirrorTexture;
            b.Render();
            a.Render();
            Assert.AreEqual(2, mirror.mirrorCameras.Count, kind.name + ": one reflection camera per camera");
            Assert.IsTrue(mirror.mirrorCameras[a] != mirror.mirrorCameras[b], kind.name + ": two of them");
            Assert.IsTrue(first == mirror.mirrorTexture, kind.name + ": one texture for both");
            Assert.AreEqual(PlaneReflection.TextureNamePrefix + mirror.GetInstanceIdentifier(), first.name, kind.name + ": its name");
            Assert.AreEqual(256, first.width, kind.name + ": its size");
            Assert.IsTrue(first.isPowerOfTwo, kind.name + ": power of two");
            Assert.AreEqual((HideFlags)4, first.hideFlags, kind.name + ": not saved");
            Camera reflection = mirror.mirrorCameras[b];
            Assert.AreEqual(PlaneReflection.CameraNamePrefix + mirror.GetInstanceIdentifier() + PlaneReflection.CameraNameInfix +
                            b.GetInstanceIdentifier(), reflection.name, kind.name + ": the camera's name");
            Assert.IsTrue(!reflection.enabled, kind.name + ": rendered only when told");
            Assert.AreEqual((HideFlags)13, reflection.gameObject.hideFlags, kind.name + ": hidden, not saved");
            Assert.IsTrue(reflection.GetComponent<Skybox>() != null, kind.name + ": with a skybox");
            Assert.IsTrue(reflection.GetComponent(PlaneReflection.ReflectionCameraExtra) != null, kind.name + ": with the flare layer");
            Assert.IsTrue(reflection.targetTexture == first, kind.name + ": drawing into the texture");
            Assert.AreEqual(-1 & ~0x10, reflection.cullingMask, kind.name + ": every layer but 4");
            Assert.IsTrue(floor.GetComponent<Renderer>().sharedMaterial.GetTexture(PlaneReflection.ReflectionTextureProperty) == first,
                          kind.name + ": the surface samples it");
            floor.SetActive(false);
            Assert.IsTrue(mirror.mirrorTexture == null && first == null, kind.name + ": disabling frees the texture");
            Assert.IsTrue(reflection == null && mirror.mirrorCameras.Count == 0, kind.name + ": and the cameras");
            EffectScene.Destroy(floor, a, b);
        }
    }

    [Test]
    public void ANewTextureSizeRemakesTheTexture()
    {
        foreach (Kind kind in Kinds)
        {
            GameObject floor = MirrorFloor();
            PlaneReflection mirror = kind.add(floor);
            Camera eye = EffectScene.Eye("Eye", EyePosition, Vector3.zero);
            eye.Render();
            RenderTexture old = mirror.mirrorTexture;
            Assert.AreEqual(256, mirror.builtTextureSize, kind.name + ": built at the default size");
            mirror.mirrorTextureSize = 512;
            eye.Render();
            Assert.IsTrue(old == null, kind.name + ": the old texture is destroyed");
            Assert.AreEqual(512, mirror.mirrorTexture.width, kind.name + ": the new width");
            Assert.AreEqual(512, mirror.mirrorTexture.height, kind.name + ": the new height");
            Assert.AreEqual(512, mirror.builtTextureSize, kind.name + ": the size it was built with");
            EffectScene.Destroy(floor, eye);
        }
    }

    // A floor mirror and a wall mirror that each see the other.
    static void FloorAndWall(Func<GameObject, PlaneReflection> addFloor, Func<GameObject, PlaneReflection> addWall,
                             out PlaneReflection floorMirror, out PlaneReflection wallMirror, out Camera eye)
    {
        floorMirror = addFloor(MirrorFloor());
        GameObject wall = EffectScene.Quad("Wall", 2f, EffectScene.MirrorMaterial(Floor, White));
        wall.transform.position = new Vector3(0f, 1f, 1.5f);
        // Its up direction faces the camera.
        wall.transform.rotation = Quaternion.FromEulerDegrees(-90f, 0f, 0f);
        wallMirror = addWall(wall);
        eye = EffectScene.Eye("Eye", EyePosition, new Vector3(0f, 0.5f, 0f));
        eye.Render();
    }

    [Test]
    public void AMirrorSeenInAMirrorOfItsKindIsNotReflectedAgain()
    {
        foreach (Kind kind in Kinds)
        {
            PlaneReflection floor, wall;
            Camera eye;
            FloorAndWall(kind.add, kind.add, out floor, out wall, out eye);
            Assert.AreEqual(1, floor.mirrorCameras.Count, kind.name + ": the floor reflects for the camera only");
            Assert.AreEqual(1, wall.mirrorCameras.Count, kind.name + ": and so does the wall");
            Assert.IsTrue(floor.mirrorCameras.ContainsKey(eye) && wall.mirrorCameras.ContainsKey(eye), kind.name + ": the camera's");
            EffectScene.Destroy(floor, wall, eye);
        }
    }

    [Test]
    public void PlanarMirrorsAndMirrorSurfacesGuardOnlyTheirOwnKind()
    {
        PlaneReflection floor, wall;
        Camera eye;
        FloorAndWall(go => go.AddComponent<PlanarMirror>(), go => go.AddComponent<MirrorSurface>(), out floor, out wall, out eye);
        Assert.AreEqual(2, floor.mirrorCameras.Count, "the planar mirror reflects for the camera and the surface's reflection");
        Assert.AreEqual(2, wall.mirrorCameras.Count, "the mirror surface for the camera and the mirror's reflection");
        Assert.IsTrue(wall.mirrorCameras.ContainsKey(floor.mirrorCameras[eye]), "the surface's entry is the mirror's camera");
        EffectScene.Destroy(floor, wall, eye);
    }

    [Test]
    public void OnlyLayerFourMirroredGivesAnEmptyReflection()
    {
        int[] masks = { -1, 0x10 };
        int[] redPixels = new int[2];
        for (int i = 0; i < masks.Length; ++i)
        {
            GameObject floor = MirrorFloor();
            PlanarMirror mirror = floor.AddComponent<PlanarMirror>();
            mirror.mirroredLayers = masks[i];
            GameObject box = EffectScene.Box("Red", new Vector3(0f, 0.6f, 0f), 0.8f, EffectScene.Flat(new Color(1f, 0f, 0f, 1f)));
            box.layer = 4;
            GameObject other = EffectScene.Box("Red", new Vector3(0.2f, 0.6f, 0.8f), 0.6f, EffectScene.Flat(new Color(1f, 0f, 0f, 1f)));
            Camera eye = EffectScene.Eye("Eye", EyePosition, Vector3.zero);
            eye.Render();
            foreach (Color32 p in EffectScene.Read(mirror.mirrorTexture))
                if (p.r > 200 && p.g < 50)
                    ++redPixels[i];
            Assert.AreEqual(masks[i] & ~0x10, mirror.mirrorCameras[eye].cullingMask, "layer 4 is never drawn");
            EffectScene.Destroy(floor, box, other, eye);
        }
        Assert.IsTrue(redPixels[0] > 50, "every layer: the other box shows in the reflection, " + redPixels[0] + " pixels");
        Assert.AreEqual(0, redPixels[1], "only layer 4: nothing is reflected");
    }

    [Test]
    public void AMirrorSurfaceTurnedToTheCameraFacesItWherever()
    {
        EffectScene.UseGameResources();
        GameObject panel = EffectScene.Box("Panel", new Vector3(0f, 1f, 0f), 1f, EffectScene.MirrorMaterial(Floor, White));
        MirrorSurface mirror = panel.AddComponent<MirrorSurface>();
        mirror.normalFromUpAxis = false;
        Vector3[] places = { new Vector3(0f, 1f, -4f), new Vector3(3f, 2f, -1f), new Vector3(-2f, 0.5f, 3f) };
        foreach (Vector3 place in places)
        {
            Camera eye = EffectScene.Eye("Eye", place, panel.transform.position);
            eye.Render();
            Vector3 toward = panel.transform.position - place;
            Vector3 n = toward.normalized;
            // The camera reflected about the plane through the object, 0.07 further on, facing it.
            Vector3 expected = place + n * 2f * (toward.magnitude + 0.07f);
            AreNear(expected, ReflectionOf(eye, mirror).TransformPoint(place), "the camera at " + place + " mirrored");
            EffectScene.Destroy(eye);
        }
        EffectScene.Destroy(panel);
    }

    [Test]
    public void AMirrorSurfaceWithTheCameraAtItsCentreKeepsItsLastImage()
    {
        EffectScene.UseGameResources();
        GameObject panel = EffectScene.Box("Panel", new Vector3(0f, 1f, 0f), 2f, EffectScene.MirrorMaterial(Floor, White));
        MirrorSurface mirror = panel.AddComponent<MirrorSurface>();
        mirror.normalFromUpAxis = false;
        Camera eye = EffectScene.Eye("Eye", new Vector3(0f, 1f, -4f), panel.transform.position);
        eye.backgroundColor = new Color(0f, 0f, 1f, 1f);
        eye.Render();
        // A texel of the spare one around the panel, which the reflection draws (clearing it) but
        // the panel never covers.
        int size = mirror.mirrorTextureSize;
        Rect seen = PlaneReflection.SeenArea(eye, panel.GetComponent<Renderer>().bounds, size);
        int spare = Mathf.RoundAsInt(seen.minY * size) * size + Mathf.RoundAsInt(seen.minX * size);
        Color32 before = EffectScene.Read(mirror.mirrorTexture)[spare];
        Assert.IsTrue(before.b > 240 && before.r < 10, "the first image is cleared to the camera's blue: " + before);

        // The normal from the camera to the object is (0, 0, 0): the plane degenerates.
        eye.transform.position = panel.transform.position;
        eye.backgroundColor = new Color(1f, 0f, 0f, 1f);
        eye.Render();
        Color32 after = EffectScene.Read(mirror.mirrorTexture)[spare];
        Assert.IsTrue(after.b > 240 && after.r < 10, "not drawn again, so still blue: " + after);
        Matrix4x4 projection = mirror.mirrorCameras[eye].projectionMatrix;
        for (int i = 0; i < 16; ++i)
            Assert.IsTrue(!float.IsNaN(projection[i]), "no NaN in the reflection camera's projection");
        EffectScene.Destroy(panel, eye);
    }

    [Test]
    public void OnlyMirrorSurfacesPassTheRenderingPathOn()
    {
        foreach (Kind kind in Kinds)
        {
            GameObject floor = MirrorFloor();
            PlaneReflection mirror = kind.add(floor);
            Camera eye = EffectScene.Eye("Eye", EyePosition, Vector3.zero);
            eye.renderingPath = RenderingPath.VertexLit;
            eye.Render();
            RenderingPath expected = kind.name == "MirrorSurface" ? RenderingPath.VertexLit : RenderingPath.UsePlayerSettings;
            Assert.AreEqual(expected, mirror.mirrorCameras[eye].renderingPath, kind.name + ": the reflection camera's path");
            EffectScene.Destroy(floor, eye);
        }
    }

    [Test]
    public void TheMeshVertexRaisesOrLowersTheClipPlane()
    {
        // The floor's first vertex is (-2, 0, -2): sqrt(8) from its origin.
        float distance = Mathf.Sqrt(8f);
        bool[,] flags = { { false, false }, { true, false }, { false, true }, { true, true } };
        float[] offsets = { 0.07f, 0.07f + distance, 0.07f - distance, 0.07f + distance };
        for (int i = 0; i < offsets.Length; ++i)
        {
            GameObject floor = MirrorFloor();
            MeshPlaneReflection mirror = floor.AddComponent<MeshPlaneReflection>();
            mirror.raiseByMeshVertex = flags[i, 0];
            mirror.lowerByMeshVertex = flags[i, 1];
            Camera eye = EffectScene.Eye("Eye", new Vector3(0f, 4f, -4f), Vector3.zero);
            eye.Render();
            string what = "raise " + flags[i, 0] + ", lower " + flags[i, 1];
            Assert.AreNear(offsets[i], mirror.currentClipOffset, 1e-5f, what + ": the clip offset");
            // The reflection plane is y = offset: the camera's height mirrored about it.
            Vector3 mirrored = ReflectionOf(eye, mirror).TransformPoint(eye.transform.position);
            Assert.AreNear(2f * offsets[i] - 4f, mirrored.y, 1e-3f, what + ": the mirrored camera's height");
            EffectScene.Destroy(floor, eye);
        }
    }

    [Test]
    public void TheMeshNormalOrTheUpDirectionWithoutNormals()
    {
        GameObject floor = MirrorFloor();
        Mesh mesh = floor.GetComponent<MeshFilter>().sharedMesh;
        mesh.normals = new Vector3[] { Vector3.right, Vector3.right, Vector3.right, Vector3.right };
        MeshPlaneReflection mirror = floor.AddComponent<MeshPlaneReflection>();
        mirror.useMeshNormal = true;
        Camera eye = EffectScene.Eye("Eye", new Vector3(1f, 2f, -4f), Vector3.zero);
        eye.Render();
        AreNear(Vector3.right, mirror.meshNormal, "the first normal in world space");
        AreNear(new Vector3(-0.86f, 2f, -4f), ReflectionOf(eye, mirror).TransformPoint(eye.transform.position),
                "mirrored about x = 0.07");

        GameObject bare = EffectScene.Quad("Bare", 4f, EffectScene.MirrorMaterial(Floor, White));
        Mesh without = new Mesh();
        without.name = "NoNormals";
        without.vertices = mesh.vertices;
        without.triangles = mesh.triangles;
        without.RecalculateBounds();
        bare.GetComponent<MeshFilter>().sharedMesh = without;
        MeshPlaneReflection plain = bare.AddComponent<MeshPlaneReflection>();
        plain.useMeshNormal = true;
        EffectScene.Destroy(floor);
        string[] logged = Logged(delegate {
            eye.Render();
            eye.Render();
        });
        Assert.AreEqual(1, logged.Length, "one warning over two frames: " + string.Join(" | ", logged));
        Assert.Contains("NoNormals", logged[0]);
        AreNear(new Vector3(1f, -1.86f, -4f), ReflectionOf(eye, plain).TransformPoint(eye.transform.position),
                "mirrored about the up plane y = 0.07");
        EffectScene.Destroy(bare, eye);
    }

    // The reflection camera draws only the texels where the eye sees the floor, a texel to spare,
    // each point on the texel it has in the whole image; a floor reaching behind the eye gets all.
    [Test]
    public void TheReflectionDrawsOnlyWhereTheFloorIsSeen()
    {
        const int size = 256;
        GameObject floor = MirrorFloor();
        Bounds bounds = floor.GetComponent<Renderer>().bounds;
        Camera eye = EffectScene.Eye("Eye", EyePosition, new Vector3(0f, 0f, 1f));
        Rect seen = PlaneReflection.SeenArea(eye, bounds, size);
        Assert.IsTrue(seen.width < 1f || seen.height < 1f, "part of the image: " + seen.width + " x " + seen.height);
        foreach (float edge in new[] { seen.minX, seen.minY, seen.maxX, seen.maxY })
        {
            Assert.IsTrue(edge >= 0f && edge <= 1f, "edge " + edge + " in the image");
            Assert.AreNear(Mathf.Round(edge * size), edge * size, 1e-3f, "edge " + edge + " on a texel's edge");
        }
        Matrix4x4 whole = eye.projectionMatrix * eye.worldToCameraMatrix;
        Matrix4x4 cropped = MirrorMath.CroppedProjection(eye.projectionMatrix, seen) * eye.worldToCameraMatrix;
        float texel = 1f / size;
        foreach (Vector3 corner in new[] { new Vector3(-2f, 0f, -2f), new Vector3(-2f, 0f, 2f), new Vector3(2f, 0f, 2f),
                                           new Vector3(2f, 0f, -2f), new Vector3(0.5f, 0f, 1f) })
        {
            Vector3 at = eye.WorldToViewportPoint(corner);
            string what = "the floor's point " + corner;
            if (at.x >= 0f && at.x <= 1f)
                Assert.IsTrue(at.x >= seen.minX + texel && at.x <= seen.maxX - texel, what + " inside across");
            if (at.y >= 0f && at.y <= 1f)
                Assert.IsTrue(at.y >= seen.minY + texel && at.y <= seen.maxY - texel, what + " inside up");
            Vector4 full = whole * new Vector4(corner.x, corner.y, corner.z, 1f);
            Vector4 part = cropped * new Vector4(corner.x, corner.y, corner.z, 1f);
            Assert.AreNear(full.x / full.w * 0.5f + 0.5f, seen.minX + (part.x / part.w * 0.5f + 0.5f) * seen.width, 1e-4f,
                           what + ": the same place across");
            Assert.AreNear(full.y / full.w * 0.5f + 0.5f, seen.minY + (part.y / part.w * 0.5f + 0.5f) * seen.height, 1e-4f,
                           what + ": the same place up");
            Assert.AreNear(full.z / full.w, part.z / part.w, 1e-5f, what + ": the same depth");
        }

        eye.transform.position = new Vector3(0f, 1f, 0f);
        Rect all = PlaneReflection.SeenArea(eye, bounds, size);
        Assert.AreEqual(new Vector4(0f, 0f, 1f, 1f), new Vector4(all.minX, all.minY, all.width, all.height),
                        "the eye above the floor's middle");
        EffectScene.Destroy(floor, eye);
    }

    static string[] Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }
}
}
