using System;
using System.Collections.Generic;
using System.Reflection;
using BenchSupport;
using OrvunEngine;

namespace UIToolkitBench
{
// One quad of white, as the sample's widgets are.
public class BenchQuad : UIWidget
{
    public override bool retainsMaterial
    {
        get { return true; }
    }

    public override void FillGeometry(BufferList<Vector3> positions, BufferList<Vector2> texCoords,
                                      BufferList<Color32> colors)
    {
        Color32 white = new Color32(255, 255, 255, 255);
        positions.Add(new Vector3(1f, 0f, 0f));
        positions.Add(new Vector3(1f, -1f, 0f));
        positions.Add(new Vector3(0f, -1f, 0f));
        positions.Add(new Vector3(0f, 0f, 0f));
        texCoords.Add(new Vector2(1f, 1f));
        texCoords.Add(new Vector2(1f, 0f));
        texCoords.Add(new Vector2(0f, 0f));
        texCoords.Add(new Vector2(0f, 1f));
        for (int i = 0; i < 4; ++i)
            colors.Add(white);
    }
}

// The baseline of the layout helpers: one script placing the same objects each frame from the
// camera's pixel rectangle, by the screen fractions and scale factors their first frame gave, as a
// script that knows its layout in advance would.
public class LayoutWriter : MonoBehaviour
{
    public Camera view;
    public Transform[] placed;
    public Vector2[] screenFractions;
    public Transform[] scaled;
    public Vector3[] scalePerPixel;

    void Update()
    {
        Rect r = view.pixelRect;
        for (int i = 0; i < placed.Length; ++i)
        {
            Vector2 f = screenFractions[i];
            float depth = view.WorldToScreenPoint(placed[i].position).z;
            placed[i].position = view.ScreenToWorldPoint(new Vector3(r.x + f.x * r.width, r.y + f.y * r.height, depth));
        }
        Vector3 size = new Vector3(r.width, r.height, 1f);
        for (int i = 0; i < scaled.Length; ++i)
            scaled[i].localScale = Vector3.Scale(scalePerPixel[i], size);
    }
}

// Writes what a tween of its kind would: alpha, colour or position, from a factor that loops
// once a second of real time.
public class BenchWriter : MonoBehaviour
{
    public int kind;
    public UIWidget widget;

    void Update()
    {
        float t = Time.realtimeSinceStartup;
        float f = t - Mathf.Floor(t);
        if (kind == 0)
            widget.alpha = 1f + (0f - 1f) * f;
        else if (kind == 1)
            widget.color = Color.white + (Color.red - Color.white) * f;
        else
            transform.localPosition = Scene.TweenStart * (1f - f) + Scene.TweenEnd * f;
    }
}

// The owner of one ordered callback.
public class BenchOwner : MonoBehaviour
{
    public int ticks;

    public void Tick(float delta)
    {
        ++ticks;
    }
}

// A panel of 500 one-quad widgets (one material, 2000 vertices) and the same quads written by a
// script straight into a mesh, both drawn by one pixel-exact camera into a 64 x 64 target.
public static class Scene
{
    const int kSize = 64;
    static Camera s_Camera;
    static UIRenderPanel s_Panel;
    static BenchQuad[] s_Widgets;
    static GameObject s_Plain;
    static Mesh s_Mesh;
    static Vector3[] s_Vertices;
    static Vector2[] s_Uv;
    static Color32[] s_Colors;

    static Vector2 Place(int i)
    {
        return new Vector2(1.5f + (i % 25) * 2.5f, 1.5f + (i / 25) * 3f);
    }

    public static void Prepare(string shaderText, int count)
    {
        Material material = BenchTarget.WhiteMaterial(shaderText, "Bench");
        s_Camera = BenchTarget.Eye(kSize);

        s_Panel = new GameObject("Panel").AddComponent<UIRenderPanel>();
        s_Widgets = new BenchQuad[count];
        for (int i = 0; i < count; ++i)
        {
            GameObject go = new GameObject("Quad");
            go.transform.parent = s_Panel.transform;
            Vector2 at = Place(i);
            go.transform.localPosition = new Vector3(at.x, at.y, 0f);
            go.transform.localScale = new Vector3(2f, 2f, 1f);
            s_Widgets[i] = go.AddComponent<BenchQuad>();
            s_Widgets[i].material = material;
        }
        s_Panel.RebuildNow();

        s_Vertices = new Vector3[count * 4];
        s_Uv = new Vector2[count * 4];
        s_Colors = new Color32[count * 4];
        int[] triangles = new int[count * 6];
        for (int i = 0; i < count; ++i)
        {
            Vector2 at = Place(i);
            float x0 = at.x - 1f, x1 = at.x + 1f, y0 = at.y - 1f, y1 = at.y + 1f;
            s_Vertices[i * 4] = new Vector3(x1, y1, 0f);
            s_Vertices[i * 4 + 1] = new Vector3(x1, y0, 0f);
            s_Vertices[i * 4 + 2] = new Vector3(x0, y0, 0f);
            s_Vertices[i * 4 + 3] = new Vector3(x0, y1, 0f);
            s_Uv[i * 4] = new Vector2(1f, 1f);
            s_Uv[i * 4 + 1] = new Vector2(1f, 0f);
            s_Uv[i * 4 + 2] = new Vector2(0f, 0f);
            s_Uv[i * 4 + 3] = new Vector2(0f, 1f);
            for (int k = 0; k < 4; ++k)
                s_Colors[i * 4 + k] = new Color32(255, 255, 255, 255);
            int[] quad = { 0, 1, 2, 2, 3, 0 };
            for (int k = 0; k < 6; ++k)
                triangles[i * 6 + k] = i * 4 + quad[k];
        }
        s_Plain = new GameObject("Plain");
        s_Plain.layer = 1;
        s_Mesh = new Mesh();
        s_Mesh.MarkDynamic();
        s_Mesh.vertices = s_Vertices;
        s_Mesh.uv = s_Uv;
        s_Mesh.colors32 = s_Colors;
        s_Mesh.triangles = triangles;
        s_Plain.AddComponent<MeshFilter>().sharedMesh = s_Mesh;
        s_Plain.AddComponent<MeshRenderer>().sharedMaterial = material;
    }

    // Every timed case sets the whole state it runs in (which panels live, the toolkit's playing flag),
    // so that the cases measure the same work in any order.
    public static void Arrange(bool panels, bool tweens, bool playing)
    {
        s_Panel.gameObject.SetActive(panels);
        s_AtlasPanel.gameObject.SetActive(panels);
        s_TweenRoot.SetActive(tweens);
        UIToolkitPlatform.isPlaying = playing;
    }

    // Which of the two the camera draws: the panel's batch (layer 0) or the script's mesh (layer 1).
    public static void Show(bool panel)
    {
        s_Camera.cullingMask = panel ? 1 : 2;
    }

    // The vertex count of what the panel drew last, for the check before timing.
    public static int PanelVertices()
    {
        UIBatch batch = s_Panel.liveBatches.count == 1 ? s_Panel.liveBatches[0] : null;
        return batch != null ? batch.GetComponent<MeshFilter>().sharedMesh.vertexCount : -1;
    }

    public static void PanelFrame(bool allChanged)
    {
        if (allChanged)
            for (int i = 0; i < s_Widgets.Length; ++i)
                s_Widgets[i].Invalidate();
        s_Panel.RebuildNow();
        s_Camera.Render();
    }

    public static void MeshFrame()
    {
        s_Mesh.vertices = s_Vertices;
        s_Mesh.uv = s_Uv;
        s_Mesh.colors32 = s_Colors;
        s_Camera.Render();
    }

    // A second panel (layer 2) of atlas images of the four kinds and 20-character labels, and the quads it
    // emits copied once into a script's mesh (layer 3) as the baseline.
    static UIRenderPanel s_AtlasPanel;
    static UIWidget[] s_AtlasWidgets;
    static Mesh s_AtlasMesh;
    static Vector3[] s_AtlasVertices;
    static Vector2[] s_AtlasUv;
    static Color32[] s_AtlasColors;

    public static int PrepareAtlas(int images, int labels)
    {
        Material material = s_Plain.GetComponent<MeshRenderer>().sharedMaterial;
        UISpriteAtlas atlas = new GameObject("Atlas").AddComponent<UISpriteAtlas>();
        atlas.sheetMaterial = material;
        UISpriteAtlas.SpriteEntry sprite = new UISpriteAtlas.SpriteEntry();
        sprite.name = "frame";
        sprite.outerRect = new Rect(0f, 0f, 2f, 2f);
        sprite.innerRect = new Rect(0.5f, 0.5f, 1f, 1f);
        atlas.entries.Add(sprite);
        UITypeface face = new GameObject("Face").AddComponent<UITypeface>();
        face.glyphSet.fontSize = 20;
        face.glyphSet.textureWidth = 2;
        face.glyphSet.textureHeight = 2;
        for (char c = 'A'; c <= 'Z'; ++c)
        {
            BMGlyph g = face.glyphSet.FindGlyph(c, true);
            g.width = 2;
            g.height = 2;
            g.advance = 3;
        }
        face.material = material;

        GameObject root = new GameObject("AtlasPanel");
        root.layer = 2;
        s_AtlasPanel = root.AddComponent<UIRenderPanel>();
        s_AtlasWidgets = new UIWidget[images + labels];
        UIAtlasImage.DrawKind[] kinds = { UIAtlasImage.DrawKind.Plain, UIAtlasImage.DrawKind.NineSlice,
                                          UIAtlasImage.DrawKind.Tiled, UIAtlasImage.DrawKind.Filled };
        for (int i = 0; i < images + labels; ++i)
        {
            GameObject go = new GameObject(i < images ? "Image" : "Label");
            go.layer = 2;
            go.transform.parent = root.transform;
            Vector2 at = Place(i % 500);
            go.transform.localPosition = new Vector3(at.x, at.y, 0f);
            if (i < images)
            {
                go.transform.localScale = new Vector3(4f, 4f, 1f);
                UIAtlasImage image = go.AddComponent<UIAtlasImage>();
                image.kind = kinds[i % 4];
                image.fillFraction = 0.6f;
                image.atlas = atlas;
                image.spriteLabel = "frame";
                s_AtlasWidgets[i] = image;
            }
            else
            {
                go.transform.localScale = new Vector3(2f, 2f, 1f);
                UITextBlock label = go.AddComponent<UITextBlock>();
                label.typeface = face;
                label.text = "ABCDEFGHIJKLMNOPQRST";
                s_AtlasWidgets[i] = label;
            }
        }
        s_AtlasPanel.RebuildNow();

        Mesh drawn = s_AtlasPanel.liveBatches.count == 1
                         ? s_AtlasPanel.liveBatches[0].GetComponent<MeshFilter>().sharedMesh
                         : null;
        if (drawn == null)
            return -1;
        s_AtlasVertices = drawn.vertices;
        s_AtlasUv = drawn.uv;
        s_AtlasColors = drawn.colors32;
        GameObject plain = new GameObject("AtlasPlain");
        plain.layer = 3;
        s_AtlasMesh = new Mesh();
        s_AtlasMesh.MarkDynamic();
        s_AtlasMesh.vertices = s_AtlasVertices;
        s_AtlasMesh.uv = s_AtlasUv;
        s_AtlasMesh.colors32 = s_AtlasColors;
        s_AtlasMesh.triangles = drawn.triangles;
        plain.AddComponent<MeshFilter>().sharedMesh = s_AtlasMesh;
        plain.AddComponent<MeshRenderer>().sharedMaterial = material;
        return s_AtlasVertices.Length;
    }

    public static void ShowLayer(int layer)
    {
        s_Camera.cullingMask = 1 << layer;
    }

    public static void AtlasPanelFrame()
    {
        for (int i = 0; i < s_AtlasWidgets.Length; ++i)
            s_AtlasWidgets[i].Invalidate();
        s_AtlasPanel.RebuildNow();
        s_Camera.Render();
    }

    public static void AtlasMeshFrame()
    {
        s_AtlasMesh.vertices = s_AtlasVertices;
        s_AtlasMesh.uv = s_AtlasUv;
        s_AtlasMesh.colors32 = s_AtlasColors;
        s_Camera.Render();
    }

    // Anchors on every side of the camera's rectangle and fits of every style to its viewport, each on an
    // object of its own, and the script that writes what they computed in their first frame.
    static UIScreenAnchor[] s_Anchors;
    static UIFitToContainer[] s_Fits;
    static LayoutWriter s_Writer;

    public static void PrepareLayout(int anchors, int fits)
    {
        GameObject root = new GameObject("Layout");
        s_Anchors = new UIScreenAnchor[anchors];
        s_Fits = new UIFitToContainer[fits];
        for (int i = 0; i < anchors; ++i)
        {
            GameObject go = new GameObject("Anchor");
            go.transform.parent = root.transform;
            UIScreenAnchor anchor = go.AddComponent<UIScreenAnchor>();
            anchor.screenCamera = s_Camera;
            anchor.side = (UIScreenAnchor.Side)(i % 9);
            anchor.offsetFraction = new Vector2((i % 7) * 0.01f, -(i % 5) * 0.01f);
            s_Anchors[i] = anchor;
        }
        for (int i = 0; i < fits; ++i)
        {
            GameObject go = new GameObject("Fit");
            go.transform.parent = root.transform;
            UIFitToContainer fit = go.AddComponent<UIFitToContainer>();
            fit.viewCamera = s_Camera;
            fit.fitStyle = (UIFitToContainer.FitStyle)(1 + i % 6);
            fit.sizeFraction = new Vector2(0.5f, 0.25f);
            fit.naturalSize = new Vector2(4f, 3f);
            s_Fits[i] = fit;
        }
        s_Writer = root.AddComponent<LayoutWriter>();
        s_Writer.enabled = false;
    }

    // After the helpers' first frame: records their results for the script and checks two of them (the
    // camera maps world units to target pixels, so anchor 35, centred without offset, is at (32, 32)).
    public static bool RecordLayout()
    {
        Rect r = s_Camera.pixelRect;
        s_Writer.view = s_Camera;
        s_Writer.placed = new Transform[s_Anchors.Length];
        s_Writer.screenFractions = new Vector2[s_Anchors.Length];
        s_LayoutPositions = new Vector3[s_Anchors.Length];
        for (int i = 0; i < s_Anchors.Length; ++i)
        {
            Transform t = s_Anchors[i].transform;
            Vector3 screen = s_Camera.WorldToScreenPoint(t.position);
            s_Writer.placed[i] = t;
            s_Writer.screenFractions[i] = new Vector2((screen.x - r.x) / r.width, (screen.y - r.y) / r.height);
            s_LayoutPositions[i] = t.position;
        }
        s_Writer.scaled = new Transform[s_Fits.Length];
        s_Writer.scalePerPixel = new Vector3[s_Fits.Length];
        s_LayoutScales = new Vector3[s_Fits.Length];
        for (int i = 0; i < s_Fits.Length; ++i)
        {
            Vector3 scale = s_Fits[i].transform.localScale;
            s_Writer.scaled[i] = s_Fits[i].transform;
            s_Writer.scalePerPixel[i] = new Vector3(scale.x / r.width, scale.y / r.height, scale.z);
            s_LayoutScales[i] = scale;
        }
        Vector3 centre = s_Anchors[35].transform.position;
        Vector3 width = s_Fits[0].transform.localScale;
        return Mathf.Abs(centre.x - 32f) < 0.01f && Mathf.Abs(centre.y - 32f) < 0.01f && Mathf.Abs(width.x - 32f) < 0.01f;
    }

    static Vector3[] s_LayoutPositions;
    static Vector3[] s_LayoutScales;

    // After a frame of the script alone, from positions and scales moved away: it must have put back
    // what the helpers computed.
    public static void UnsetLayout()
    {
        foreach (Transform t in s_Writer.placed)
            t.position += new Vector3(5f, 5f, 0f);
        foreach (Transform t in s_Writer.scaled)
            t.localScale = Vector3.one;
    }

    public static bool ScriptMatchesLayout()
    {
        for (int i = 0; i < s_LayoutPositions.Length; ++i)
            if ((s_Writer.placed[i].position - s_LayoutPositions[i]).magnitude > 0.01f)
                return false;
        for (int i = 0; i < s_LayoutScales.Length; ++i)
            if ((s_Writer.scaled[i].localScale - s_LayoutScales[i]).magnitude > 0.01f)
                return false;
        return true;
    }

    // Which of the helpers and the script update; the panels' widgets update in every run.
    public static void ShowLayout(bool helpers, bool script)
    {
        foreach (UIScreenAnchor anchor in s_Anchors)
            anchor.enabled = helpers;
        foreach (UIFitToContainer fit in s_Fits)
            fit.enabled = helpers;
        s_Writer.enabled = script;
    }

    // On layer 4: widgets under alpha, colour and position tweens in equal parts, each with
    // a writer of the same values beside it; one of the two runs.
    public static readonly Vector3 TweenStart = new Vector3(2f, 2f, 0f);
    public static readonly Vector3 TweenEnd = new Vector3(60f, 2f, 0f);
    static GameObject s_TweenRoot;
    static UITweener[] s_Tweens;
    static BenchWriter[] s_Writers;

    public static void PrepareTweens(int count)
    {
        Material material = s_Plain.GetComponent<MeshRenderer>().sharedMaterial;
        GameObject root = new GameObject("TweenPanel");
        root.layer = 4;
        root.AddComponent<UIRenderPanel>();
        s_TweenRoot = root;
        s_Tweens = new UITweener[count];
        s_Writers = new BenchWriter[count];
        for (int i = 0; i < count; ++i)
        {
            GameObject go = new GameObject("Tweened");
            go.layer = 4;
            go.transform.parent = root.transform;
            go.transform.localPosition = TweenStart;
            BenchQuad quad = go.AddComponent<BenchQuad>();
            quad.material = material;
            int kind = i % 3;
            if (kind == 0)
                s_Tweens[i] = UIAlphaTween.Launch(go, 1f, 0f);
            else if (kind == 1)
                s_Tweens[i] = UIColorTween.Launch(go, 1f, Color.red);
            else
                s_Tweens[i] = UIPositionTween.Launch(go, 1f, TweenEnd);
            s_Tweens[i].repeat = UITweener.Repeat.Loop;
            s_Writers[i] = go.AddComponent<BenchWriter>();
            s_Writers[i].kind = kind;
            s_Writers[i].widget = quad;
        }
        // At rest until their own runs.
        root.SetActive(false);
    }

    public static void ShowTweens(bool tweens)
    {
        for (int i = 0; i < s_Tweens.Length; ++i)
        {
            s_Tweens[i].enabled = tweens;
            s_Writers[i].enabled = !tweens;
        }
    }

    static BenchOwner[] s_Owners;
    static UpdateManager.Callback[] s_Callbacks;

    // Entries of orders -3 to 3, registered in play mode; their phase then runs as out of it (the
    // case arranges that), so that no coroutine is needed and the late phase also takes its
    // real-time step.
    public static void PrepareEntries(int count)
    {
        if (s_Owners != null)
            return;
        UIToolkitPlatform.isPlaying = true;
        s_Owners = new BenchOwner[count];
        s_Callbacks = new UpdateManager.Callback[count];
        for (int i = 0; i < count; ++i)
        {
            s_Owners[i] = new GameObject("Owner").AddComponent<BenchOwner>();
            s_Callbacks[i] = s_Owners[i].Tick;
            UpdateManager.RegisterLateUpdate(s_Owners[i], i % 7 - 3, s_Callbacks[i]);
        }
    }

    // The owners and the manager they made leave with their case, so that no other case's frames run them.
    public static void ReleaseEntries()
    {
        foreach (BenchOwner owner in s_Owners)
            OrvunEngine.Object.DestroyImmediate(owner.gameObject);
        UpdateManager manager = OrvunEngine.Object.FindFirstObjectOfType<UpdateManager>();
        if (manager != null)
            OrvunEngine.Object.DestroyImmediate(manager.gameObject);
        s_Owners = null;
        s_Callbacks = null;
    }

    public static int EntryTicks()
    {
        int ticks = 0;
        foreach (BenchOwner owner in s_Owners)
            ticks += owner.ticks;
        return ticks;
    }

    public static void DirectCalls()
    {
        for (int i = 0; i < s_Callbacks.Length; ++i)
            s_Callbacks[i](0.016f);
    }

    // The target's pixel at (x, y) as RGBA bytes, red in the low byte.
    public static int Pixel(int x, int y)
    {
        RenderTexture.active = s_Camera.targetTexture;
        Texture2D picture = new Texture2D(kSize, kSize, TextureFormat.ARGB32, false);
        picture.ReadPixels(new Rect(0, 0, kSize, kSize), 0, 0);
        RenderTexture.active = null;
        Color32 c = picture.GetPixels32()[y * kSize + x];
        return c.r | c.g << 8 | c.b << 16 | c.a << 24;
    }
}
}

namespace UIToolkitBench
{
// A layout table of 200 rows of three widgets, and a scroll panel of 500 widgets coasting; each
// beside a script that moves the same transforms by the same amounts directly.
public static class Motion
{
    const int kRows = 200;
    const int kColumns = 3;
    const int kCoastFrames = 600;
    // Two milliseconds a frame: a coast from the starting momentum still moves at the last frame.
    const float kFrameSeconds = 0.002f;
    static UILayoutTable s_Table;
    static Transform[] s_Cells;
    static Vector3[] s_Placed;
    static UIScrollPanel s_Scroll;
    static Action s_ScrollStep;
    static Vector3[] s_Offsets;
    static Vector3 s_Momentum = new Vector3(0f, 100f, 0f);

    static void Call(Component component, string message)
    {
        MethodInfo method = component.GetType().GetMethod(message, BindingFlags.Instance | BindingFlags.NonPublic);
        ((Action)Delegate.CreateDelegate(typeof(Action), component, method))();
    }

    public static int PrepareTable()
    {
        GameObject root = new GameObject("Table");
        root.layer = 4;
        s_Table = root.AddComponent<UILayoutTable>();
        s_Table.columns = kColumns;
        s_Cells = new Transform[kRows * kColumns];
        for (int i = 0; i < s_Cells.Length; ++i)
        {
            GameObject go = new GameObject("Cell " + i);
            go.layer = 4;
            go.transform.parent = root.transform;
            go.transform.localScale = new Vector3(10f + i % kColumns * 5f, 6f + i % 7, 1f);
            go.AddComponent<BenchQuad>();
            s_Cells[i] = go.transform;
        }
        Call(s_Table, "Start");
        s_Placed = new Vector3[s_Cells.Length];
        for (int i = 0; i < s_Cells.Length; ++i)
            s_Placed[i] = s_Cells[i].localPosition;
        for (int i = 0; i < s_Cells.Length; ++i)
            s_Cells[i].localPosition = Vector3.zero;
        ArrangePlainly();
        for (int i = 0; i < s_Cells.Length; ++i)
            if ((s_Cells[i].localPosition - s_Placed[i]).magnitude > 0.001f)
                return -1;
        return s_Placed[s_Placed.Length - 1].y < 0f ? s_Cells.Length : -1;
    }

    public static void ArrangeTable()
    {
        s_Table.ArrangeChildren();
    }

    static readonly float[] s_ColumnWidths = new float[kColumns];
    static readonly float[] s_RowHeights = new float[kRows];

    // The same arrangement by a plain loop that knows each cell is one quad centred on its object and
    // as large as its scale: each centred in a column as wide as its widest cell and a row as high as
    // its highest.
    public static void ArrangePlainly()
    {
        Array.Clear(s_ColumnWidths, 0, kColumns);
        Array.Clear(s_RowHeights, 0, kRows);
        for (int i = 0; i < s_Cells.Length; ++i)
        {
            Vector3 size = s_Cells[i].localScale;
            s_ColumnWidths[i % kColumns] = Mathf.Max(s_ColumnWidths[i % kColumns], size.x);
            s_RowHeights[i / kColumns] = Mathf.Max(s_RowHeights[i / kColumns], size.y);
        }
        float x = 0f;
        float y = 0f;
        for (int i = 0; i < s_Cells.Length; ++i)
        {
            int column = i % kColumns;
            float width = s_ColumnWidths[column];
            float height = s_RowHeights[i / kColumns];
            s_Cells[i].localPosition = new Vector3(x + width * 0.5f, -y - height * 0.5f, s_Cells[i].localPosition.z);
            x += width;
            if (column == kColumns - 1)
            {
                x = 0f;
                y += height;
            }
        }
    }

    public static int PrepareScroll(int widgets)
    {
        UIToolkitClock.stepped = true;
        UIToolkitPlatform.isPlaying = true;
        GameObject root = new GameObject("Scroll");
        root.layer = 5;
        UIRenderPanel panel = root.AddComponent<UIRenderPanel>();
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(0f, 0f, 64f, 64f);
        for (int i = 0; i < widgets; ++i)
        {
            GameObject go = new GameObject("Row " + i);
            go.layer = 5;
            go.transform.parent = root.transform;
            go.transform.localPosition = new Vector3(0f, -i * 3f, 0f);
            go.transform.localScale = new Vector3(60f, 2f, 1f);
            go.AddComponent<BenchQuad>();
        }
        s_Scroll = root.AddComponent<UIScrollPanel>();
        s_Scroll.keepInside = false;
        MethodInfo step = typeof(UIScrollPanel).GetMethod("LateUpdate", BindingFlags.Instance | BindingFlags.NonPublic);
        s_ScrollStep = (Action)Delegate.CreateDelegate(typeof(Action), s_Scroll, step);
        Call(s_Scroll, "Start");
        s_Offsets = new Vector3[kCoastFrames];
        Transform t = s_Scroll.transform;
        StartCoast();
        for (int i = 0; i < kCoastFrames; ++i)
        {
            Vector3 before = t.localPosition;
            Step();
            s_Offsets[i] = t.localPosition - before;
        }
        return s_Scroll.momentum.magnitude > 0.0001f ? kCoastFrames : -1;
    }

    static void StartCoast()
    {
        s_Scroll.transform.localPosition = Vector3.zero;
        s_Scroll.clipPanel.clipRect = new Vector4(0f, 0f, 64f, 64f);
        s_Scroll.momentum = s_Momentum;
    }

    static void Step()
    {
        UIToolkitClock.steppedTime += kFrameSeconds;
        s_ScrollStep();
    }

    public static void Coast()
    {
        StartCoast();
        for (int i = 0; i < kCoastFrames; ++i)
            Step();
    }

    public static void MoveDirectly()
    {
        Transform t = s_Scroll.transform;
        t.localPosition = Vector3.zero;
        for (int i = 0; i < kCoastFrames; ++i)
            t.localPosition += s_Offsets[i];
    }
}

// A language file of many lines, read by the toolkit's line reader and, as the baseline, by the class
// library's whole-line reading and splitting of the same bytes from a file.
public static class Language
{
    static byte[] s_Bytes;
    static string s_Path;

    public static void PrepareLanguage(int lines)
    {
        System.Text.StringBuilder text = new System.Text.StringBuilder();
        for (int i = 0; i < lines; ++i)
            text.Append("Key number ").Append(i).Append(" = The text of entry ").Append(i).Append(", one line\n");
        s_Bytes = System.Text.Encoding.UTF8.GetBytes(text.ToString());
        // One file of a fixed name, rewritten by every run.
        s_Path = System.IO.Path.Combine(System.IO.Path.GetTempPath(), "orvun-uitoolkit-bench-language.txt");
        System.IO.File.WriteAllBytes(s_Path, s_Bytes);
    }

    public static int ReadWithReader()
    {
        return new TextLineReader(s_Bytes).ReadKeyValues().Count;
    }

    public static int ReadAndSplit()
    {
        Dictionary<string, string> pairs = new Dictionary<string, string>();
        char[] separator = { '=' };
        foreach (string line in System.IO.File.ReadAllLines(s_Path))
        {
            string[] parts = line.Split(separator, 2);
            if (parts.Length == 2)
                pairs[parts[0].Trim()] = parts[1].Trim();
        }
        return pairs.Count;
    }
}

// A chat log on a block font: 60-character lines wrapped at 25 glyphs into three lines each, a window
// of ten lines, beside the same lines wrapped by the typeface alone.
public static class Chat
{
    const int kLines = 1000;
    static UITextLog s_Log;
    static string[] s_Lines;
    static float s_WrapWidth;

    public static int PrepareLog()
    {
        UITypeface face = new GameObject("ChatFace").AddComponent<UITypeface>();
        face.glyphSet.fontSize = 20;
        face.glyphSet.textureWidth = 128;
        face.glyphSet.textureHeight = 128;
        foreach (char c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ ")
        {
            BMGlyph g = face.glyphSet.FindGlyph(c, true);
            g.width = c == ' ' ? 0 : 10;
            g.height = c == ' ' ? 0 : 16;
            g.advance = 12;
        }
        GameObject go = new GameObject("Chat");
        UITextBlock block = go.AddComponent<UITextBlock>();
        block.typeface = face;
        block.transform.localScale = new Vector3(20f, 20f, 1f);
        s_Log = go.AddComponent<UITextLog>();
        s_Log.textBlock = block;
        s_Log.flow = UITextLog.Flow.BottomUp;
        s_Log.maxWidth = 300f;
        s_Log.maxHeight = 200f;
        s_WrapWidth = s_Log.maxWidth / block.transform.localScale.y;
        s_Lines = new string[kLines];
        const string words = "STEP LEFT SPIN AROUND CLAP TWICE SLIDE BACK JUMP HIGH ";
        for (int i = 0; i < kLines; ++i)
        {
            string line = "";
            for (int k = i; line.Length < 60; ++k)
                line += words[k % words.Length];
            s_Lines[i] = line.Substring(0, 60);
        }
        AddAll();
        return s_Log.entries.Count == 50 && s_Log.totalLines == 150 ? kLines : -1;
    }

    public static void AddAll()
    {
        for (int i = 0; i < kLines; ++i)
            s_Log.Add(s_Lines[i]);
    }

    public static void WrapAll()
    {
        UITextBlock block = s_Log.textBlock;
        for (int i = 0; i < kLines; ++i)
            block.typeface.Wrap(s_Lines[i], s_WrapWidth, block.maxLines, block.useColorCodes, block.symbolMode);
    }
}
}
