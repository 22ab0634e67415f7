using System.Collections;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Bundles;
using OrvunGame.Settings;
using OrvunGame.Tables;
using OrvunGame.Text;

// The session object of the boot level: kept for the whole run.
public class KeepAlive : MonoBehaviour
{
    // What outlives a level runs here.
    public static KeepAlive session;

    void Awake()
    {
        session = this;
        DontDestroyOnLoad(gameObject);
        Debug.Log("Sample: the session is kept across levels");
    }

    void OnLevelWasLoaded(int level)
    {
        Debug.Log("Sample: level " + level + " (" + Application.loadedLevelName + ") is loaded");
        StartCoroutine(ReportToolkitObjects(level));
    }

    // Two frames in, the level's panels have drawn and what the last level's panels made is gone:
    // a level without panels holds no draw calls, batch meshes or clip materials.
    IEnumerator ReportToolkitObjects(int level)
    {
        yield return null;
        yield return null;
        int meshes = 0;
        foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(Mesh)))
            if (found.name.StartsWith(UIToolkitText.MeshPrefixA) || found.name.StartsWith(UIToolkitText.MeshPrefixB))
                ++meshes;
        int clips = 0;
        foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(Material)))
        {
            Shader shader = ((Material)found).shader;
            if (shader != null &&
                (shader.name.EndsWith(UIToolkitText.HardClipSuffix) || shader.name.EndsWith(UIToolkitText.SoftClipSuffix)))
                ++clips;
        }
        Debug.Log("Sample: level " + level + " holds toolkit draw calls " +
                  Resources.FindObjectsOfTypeAll(typeof(UIBatch)).Length + ", batch meshes " + meshes +
                  ", clip materials " + clips);
    }
}

namespace Sample
{
// Shows the boot level for a while, then the next level; the content sets both.
public class Boot : MonoBehaviour
{
    public int seconds;
    public string nextLevel = "";
    public GameObject session;

    IEnumerator Start()
    {
        Debug.Log("Sample: booting for " + seconds + " s, then " + nextLevel + "; the session is " +
                  (session != null ? session.name : "missing"));
        yield return new WaitForSeconds(seconds);
        Application.LoadLevel(nextLevel);
    }
}

// Shows the menu for a while, then the stage.
public class MenuController : MonoBehaviour
{
    public string title = "";
    public int seconds;
    public string[] entries;

    IEnumerator Start()
    {
        Debug.Log("Sample: the menu '" + title + "' is shown with " + string.Join(", ", entries));
        Debug.Log("Sample: the menu's root is " + UIHelper.ObjectPath(UIHelper.RootObject(gameObject)));
        string address = System.Environment.GetEnvironmentVariable("ORVUN_SAMPLE_BUNDLE_URL");
        if (string.IsNullOrEmpty(address))
            Debug.Log("Sample: ORVUN_SAMPLE_BUNDLE_URL is not set; the props bundle is not downloaded");
        else if (KeepAlive.session != null)
            KeepAlive.session.StartCoroutine(DownloadProps(address + "Props.orvun3d"));
        if (KeepAlive.session != null)
            KeepAlive.session.StartCoroutine(ReadTables(KeepAlive.session.gameObject));
        yield return new WaitForSeconds(seconds);
        Application.LoadLevel("Stage");
    }

    // The game's tables, read as the game reads them: the data bundles of the streaming assets
    // through the game's bundle loader, the texts from the resources. Runs on the session, which
    // outlives the menu: a second visit reads through the loader that holds the bundle already.
    static IEnumerator ReadTables(GameObject session)
    {
        BundleLoader loader = session.GetComponent<BundleLoader>();
        if (loader == null)
            loader = session.AddComponent<BundleLoader>();
        string songs = ContentUrls.DataBundleUrl(BundleNames.Songs);
        loader.RequestBundle(songs, 1);
        loader.DownloadQueued();
        while (!loader.IsIdle)
            yield return null;
        if (!loader.IsLoaded(songs))
        {
            Debug.Log("Sample: the song table could not be read: " + loader.GetError(songs));
            yield break;
        }
        BundleAssetList list = loader.GetBundle(songs).Load(AssetNames.AssetList) as BundleAssetList;
        Debug.Log("Sample: the songs bundle lists " + (list != null ? list.objects.Length + " objects" : "nothing"));
        MusicItemTable table = session.GetComponent<MusicItemTable>();
        if (table == null)
            table = session.AddComponent<MusicItemTable>();
        table.Load(loader);
        List<MusicItem> items = table.GetAllItems();
        Debug.Log("Sample: the song table holds " + items.Count + " songs; the first is '" +
                  (items.Count > 0 ? items[0].title : "") + "'");
        // The menu remembers the song it offered last, for the next run.
        Debug.Log("Sample: the last song of this home is " + SettingsStore.LastMusicId);
        if (items.Count > 0)
            SettingsStore.LastMusicId = items[0].id;
        LocalizedText.Load(LocalizedText.LanguageIndex(Application.systemLanguage));
        Debug.Log("Sample: text 1002 reads '" + LocalizedText.GetText(1002) + "'");
    }

    bool m_LoggedEntries;

    // The entries, one label below the other; the first repaint says where the list ends.
    void OnGUI()
    {
        foreach (string entry in entries)
            GUILayout.Label(entry);
        if (!m_LoggedEntries && Event.current.type == EventType.Repaint)
        {
            m_LoggedEntries = true;
            Debug.Log("Sample: the menu lists " + entries.Length + " entries down to y " + GUILayoutUtility.GetLastRect().maxY);
        }
    }

    // Runs on the session, so that the stage's level load does not end it.
    static IEnumerator DownloadProps(string url)
    {
        WWW download = WWW.OpenCachedOrDownload(url, 1);
        yield return download;
        if (download.error != null)
        {
            Debug.Log("Sample: the props bundle could not be downloaded from " + url + ": " + download.error);
            yield break;
        }
        AssetBundle props = download.assetBundle;
        if (props == null)
        {
            Debug.Log("Sample: " + url + " holds no bundle");
            yield break;
        }
        string names = "";
        foreach (OrvunEngine.Object asset in props.LoadAll())
            names += (names.Length == 0 ? "" : ", ") + asset.name;
        TextAsset notes = props.Load<TextAsset>("NOTES");
        Debug.Log("Sample: the props bundle holds " + names + "; its notes say: " + (notes != null ? notes.text : "nothing"));
        props.Unload(false);
        download.Dispose();
    }
}

// A menu button: the event camera's rays find it through a box of its widget's bounds, and a click
// says so in the log and shows it in the button's colour.
public class MenuButton : MonoBehaviour
{
    public string label = "";
    public Color clickedTint = Color.white;

    void Start()
    {
        UIHelper.EnsureWidgetCollider(gameObject);
        UIEventHooks.Attach(gameObject).clickHook = Clicked;
    }

    void Clicked(GameObject button)
    {
        Debug.Log("Sample: " + label + " clicked");
        button.GetComponent<UIWidget>().color = clickedTint;
    }
}

// The bar under the title fills over the menu's seconds, from the frame the menu starts.
public class MenuProgress : MonoBehaviour
{
    public float seconds = 2f;
    UIAtlasImage m_Bar;
    float m_Start;

    void Start()
    {
        m_Bar = GetComponent<UIAtlasImage>();
        m_Start = Time.time;
        Debug.Log("Sample: the menu's bar fills from frame " + Time.frameCount);
    }

    void Update()
    {
        m_Bar.fillFraction = seconds > 0f ? Mathf.Clamp((Time.time - m_Start) / seconds, 0f, 1f) : 1f;
    }
}

// The menu's procedural backdrop is generated (or read back from the cache of an earlier run) while
// its level loads, so it is done when the menu starts; half a second later it is tinted gold, which
// generates its texture again.
public class MenuBackdrop : MonoBehaviour
{
    static readonly Color kGold = new Color(1.0f, 0.8f, 0.2f, 1.0f);
    ProceduralMaterial m_Backdrop;
    int m_Frames;

    void Start()
    {
        m_Backdrop = renderer.sharedMaterial as ProceduralMaterial;
        Debug.Log("Menu: the backdrop is shown with tint " + m_Backdrop.GetProceduralColor("tint") +
                  (m_Backdrop.HasProceduralProperty("tint") ? ", tint an input" : ", no tint input") +
                  (m_Backdrop.isProcessing ? ", still processing" : ", done"));
    }

    void Update()
    {
        if (++m_Frames != 30)
            return;
        m_Backdrop.SetProceduralColor("tint", kGold);
        m_Backdrop.RebuildTexturesImmediately();
        Debug.Log("Menu: the backdrop is generated again with tint " + m_Backdrop.GetProceduralColor("tint"));
    }
}

// Tints the menu's logo sprite through its renderer: from white to gold and back every two seconds
// of frames.
public class LogoTint : MonoBehaviour
{
    static readonly Color kGold = new Color(1.0f, 0.8f, 0.2f, 1.0f);
    SpriteRenderer m_Logo;

    void Start()
    {
        m_Logo = GetComponent<SpriteRenderer>();
        Rect rect = m_Logo.sprite.rect;
        Debug.Log("Logo: the sprite '" + m_Logo.sprite.name + "' of " + rect.width + " x " + rect.height +
                  " pixels is tinted through its renderer");
    }

    void Update()
    {
        float t = Mathf.Abs((Time.frameCount % 60) / 30.0f - 1.0f);
        m_Logo.color = Color.Lerp(Color.white, kGold, t);
        if (Time.frameCount % 15 == 0)
            Debug.Log("Logo: frame " + Time.frameCount + " blue " + m_Logo.color.b.ToString("F2"));
    }
}

// Draws a translucent frame over the camera's picture, in viewport units, once the camera has
// rendered: four bands between 0.04 and 0.06 of the way in from each edge.
public class CameraOverlay : MonoBehaviour
{
    public Material overlay;
    const float kOuter = 0.04f;
    const float kInner = 0.06f;

    static void Band(float x0, float y0, float x1, float y1)
    {
        GL.TexCoord2(0, 0);
        GL.Vertex3(x0, y0, 0);
        GL.TexCoord2(1, 0);
        GL.Vertex3(x1, y0, 0);
        GL.TexCoord2(1, 1);
        GL.Vertex3(x1, y1, 0);
        GL.TexCoord2(0, 1);
        GL.Vertex3(x0, y1, 0);
    }

    void OnPostRender()
    {
        overlay.SetPass(0);
        GL.PushMatrix();
        GL.LoadOrtho();
        GL.Begin(GL.QUADS);
        Band(kOuter, kOuter, 1 - kOuter, kInner);
        Band(kOuter, 1 - kInner, 1 - kOuter, 1 - kOuter);
        Band(kOuter, kInner, kInner, 1 - kInner);
        Band(1 - kInner, kInner, 1 - kOuter, 1 - kInner);
        GL.End();
        GL.PopMatrix();
    }
}

// Says once how the crate first met the stage, and which collider a ray straight down onto it
// finds.
public class CrateLanding : MonoBehaviour
{
    bool m_Landed;

    void OnCollisionEnter(Collision collision)
    {
        if (m_Landed)
            return;
        m_Landed = true;
        Debug.Log("Stage: crate landed with " + collision.contacts.Length + " contacts at relative speed " +
                  collision.relativeVelocity.magnitude.ToString("F3"));
        RaycastHit hit;
        Vector3 above = new Vector3(transform.position.x, 10.0f, transform.position.z);
        if (Physics.Raycast(above, Vector3.down, out hit))
            Debug.Log("Stage: a ray down onto the crate finds '" + hit.collider.name + "'");
    }
}

// Answers the mouse messages the crate gets, so a tap and a drag over it show in the log.
public class CrateMouse : MonoBehaviour
{
    void OnMouseDown() { Debug.Log("Stage: crate OnMouseDown"); }
    void OnMouseUp() { Debug.Log("Stage: crate OnMouseUp"); }
    void OnMouseClick() { Debug.Log("Stage: crate OnMouseClick"); }
    void OnMouseDrag() { Debug.Log("Stage: crate OnMouseDrag"); }
    void OnMouseEnter() { Debug.Log("Stage: crate OnMouseEnter"); }
    void OnMouseOver() { Debug.Log("Stage: crate OnMouseOver"); }
    void OnMouseExit() { Debug.Log("Stage: crate OnMouseExit"); }
}

// Walks the dancer in a turning circle, hands it to the floor, hangs a spotlight above it and
// prints where both stand in the world at fixed frames of the stage, with the music's time, which
// is the stage's rhythm clock.
public class StageDirector : MonoBehaviour
{
    int m_Frame;
    Transform m_Dancer;
    Transform m_Hips;
    Transform m_Chest;
    Transform m_Floor;
    Transform m_Spot;
    AudioSource m_Music;
    GUIText m_Clock;
    int m_ClockSecond = -1;

    // Once a second of the stage the corner shows the music's time, tinted by the second's parity.
    static readonly Color kEvenSecond = new Color(1.0f, 0.8f, 0.2f, 1.0f);
    static readonly Color kOddSecond = new Color(0.3f, 0.9f, 1.0f, 1.0f);

    Light m_Lamp;
    Renderer m_Crate;
    Animation m_Moves;
    float m_FadeStart = -1;
    Material m_Blob;
    // The blob under the dancer breathes: full, faint at half the cycle, full again, every 4 s.
    Gradient m_BlobShade;
    static readonly Color kLampBlue = new Color(0.4f, 0.6f, 1.0f, 1.0f);
    static readonly Color kLampWarm = new Color(1.0f, 0.7f, 0.4f, 1.0f);

    // The built-in skin's box, drawn in every repaint, and a label with a button that changes its
    // text, at these places of the screen (pixels from the top left).
    public static readonly Rect kSkinBoxRect = new Rect(60, 960, 200, 80);
    public static readonly Rect kLabelRect = new Rect(300, 960, 260, 30);
    public static readonly Rect kButtonRect = new Rect(300, 1000, 160, 40);
    string m_LabelText = "Tap the button";

    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
            GUI.skin.box.Draw(kSkinBoxRect, false, false, false, false);
        GUI.Label(kLabelRect, m_LabelText);
        if (GUI.Button(kButtonRect, "Press"))
        {
            m_LabelText = "Button pressed";
            Debug.Log("Sample: button pressed");
        }
    }

    void Start()
    {
        m_Dancer = GameObject.FindGameObjectWithTag("Dancer").transform;
        m_Hips = m_Dancer.Find("Hips");
        m_Chest = m_Hips.Find("Chest");
        m_Floor = transform.Find("Floor");
        m_Music = transform.Find("Music").audio;
        m_Clock = transform.Find("Corner").guiText;
        m_Lamp = transform.Find("Lamp").GetComponent<Light>();
        Debug.Log("Stage: the dancer starts at " + m_Dancer.position.ToString("F3"));
        CombineTiles(transform.Find("Tiles"));
        // The banner has no font of its own: it shows in the built-in one, at its own size.
        TextMesh banner = transform.Find("Banner").GetComponent<TextMesh>();
        CharacterInfo glyph;
        bool laidOut = banner.font.GetCharacterInfo('O', out glyph, banner.fontSize);
        Debug.Log("Banner: '" + banner.text + "' in " + banner.font.fontNames[0] + (laidOut ? ", laid out" : ", not laid out"));
        LogScreenRect("Banner", banner.renderer.bounds);
        m_Crate = transform.Find("Crate").renderer;
        LogScreenRect("Crate at the start", m_Crate.bounds);
        Debug.Log("Skin box: " + kSkinBoxRect.x + " " + kSkinBoxRect.y + " " + kSkinBoxRect.width + " " +
                  kSkinBoxRect.height);
        m_Blob = transform.Find("Blob").GetComponent<Projector>().material;
        m_BlobShade = new Gradient();
        m_BlobShade.SetKeys(new GradientColorKey[] { new GradientColorKey(Color.white, 0.0f), new GradientColorKey(Color.white, 1.0f) },
                            new GradientAlphaKey[] { new GradientAlphaKey(1.0f, 0.0f), new GradientAlphaKey(0.2f, 0.5f),
                                                     new GradientAlphaKey(1.0f, 1.0f) });
        LogDisplays("at the start");
        Display.displaysUpdated += () => LogDisplays("updated");
        PrepareMoves();
    }

    static void LogDisplays(string when)
    {
        string sizes = "";
        foreach (Display display in Display.displays)
            sizes += (sizes.Length == 0 ? "" : ", ") + display.systemWidth + " x " + display.systemHeight +
                     " (rendering " + display.renderingWidth + " x " + display.renderingHeight + ")";
        Debug.Log("Displays " + when + ": " + Display.displays.Length + ": " + sizes);
    }

    void FadeBlob()
    {
        Color shade = m_BlobShade.Evaluate((Time.frameCount % 240) / 240.0f);
        m_Blob.SetColor("_Color", shade);
        if (Time.frameCount % 60 == 0)
            Debug.Log("Blob: frame " + Time.frameCount + " shade " + shade.a.ToString("F3"));
    }

    // The dancer takes the dance's first step pose before it plays, and learns a sway: the first
    // half of the dance, closed into a loop.
    void PrepareMoves()
    {
        m_Moves = m_Dancer.animation;
        AnimationClip dance = m_Moves.clip;
        m_Dancer.gameObject.SampleAnimation(dance, 0.25f);
        Debug.Log("Pose: " + dance.name + " at 0.25 hips " + Rotation(m_Hips.localRotation) + " chest " +
                  Rotation(m_Chest.localRotation));
        m_Moves.AddClip(dance, "Sway", 0, 30, true);
        Debug.Log("Pose: " + m_Moves.GetClipCount() + " clips, Sway lasts " + m_Moves.GetClip("Sway").length.ToString("F4"));
    }

    // The dancer sways from frame 240 and dances again from frame 360, each a cross-fade.
    void ChangeMoves()
    {
        if (Time.frameCount != 240 && Time.frameCount != 360)
            return;
        m_Moves.CrossFade(Time.frameCount == 240 ? "Sway" : "Dance");
        m_FadeStart = Time.time;
    }

    // Every state's playback after the frame's animation: every 60 frames, and every frame of the
    // 0.3 s a cross-fade takes.
    void LogMoves()
    {
        float sinceFade = Time.time - m_FadeStart;
        bool fading = m_FadeStart >= 0 && sinceFade <= 0.3001f;
        if (Time.frameCount % 60 != 0 && !fading)
            return;
        string line = "Fade: frame " + Time.frameCount + (fading ? " after " + sinceFade.ToString("F4") + " s" : "");
        foreach (AnimationState state in m_Moves)
            line += " | " + state.name + " " + (state.enabled ? "on" : "off") + " time " + state.time.ToString("F4") +
                    " weight " + state.weight.ToString("F4");
        Debug.Log(line);
    }

    // The floor tiles never move: one combined mesh draws them all.
    static void CombineTiles(Transform tiles)
    {
        StaticBatchingUtility.Combine(tiles.gameObject);
        Mesh shared = tiles.GetChild(0).GetComponent<MeshFilter>().sharedMesh;
        int sharing = 0;
        for (int i = 0; i < tiles.childCount; ++i)
            sharing += tiles.GetChild(i).GetComponent<MeshFilter>().sharedMesh == shared ? 1 : 0;
        Debug.Log("Tiles: " + sharing + " of " + tiles.childCount + " floor tiles share '" + shared.name + "'");
    }

    // The screen pixels (from the bottom left) that the main camera sees the box in.
    static void LogScreenRect(string name, Bounds box)
    {
        Vector2 min = new Vector2(float.MaxValue, float.MaxValue);
        Vector2 max = new Vector2(float.MinValue, float.MinValue);
        for (int corner = 0; corner < 8; ++corner)
        {
            Vector3 offset = new Vector3((corner & 1) != 0 ? 1 : -1, (corner & 2) != 0 ? 1 : -1, (corner & 4) != 0 ? 1 : -1);
            Vector3 point = Camera.main.WorldToScreenPoint(box.center + Vector3.Scale(offset, box.extents));
            min = Vector2.Min(min, point);
            max = Vector2.Max(max, point);
        }
        Debug.Log(name + " on screen: " + min.x.ToString("F0") + " " + min.y.ToString("F0") + " " + max.x.ToString("F0") +
                  " " + max.y.ToString("F0"));
    }

    // Where the camera sees the middle of the bent chest, and the place the chest would fill unbent.
    void LogBend()
    {
        Vector3 chest = Camera.main.WorldToScreenPoint(m_Chest.TransformPoint(new Vector3(0.0f, 0.5f, 0.0f)));
        Vector3 straight = Camera.main.WorldToScreenPoint(m_Dancer.TransformPoint(new Vector3(0.0f, 0.6f, 0.0f)));
        Debug.Log("Bend: frame " + Time.frameCount + " chest " + chest.x.ToString("F0") + " " + chest.y.ToString("F0") +
                  " straight " + straight.x.ToString("F0") + " " + straight.y.ToString("F0"));
    }

    void ShowMusicTime()
    {
        int second = (int)Time.timeSinceLevelLoad;
        if (second == m_ClockSecond)
            return;
        m_ClockSecond = second;
        m_Clock.text = m_Music.time.ToString("F2");
        m_Clock.color = second % 2 == 0 ? kEvenSecond : kOddSecond;
        Debug.Log("Clock: " + m_Clock.text + " in second " + second + " at frame " + Time.frameCount);
    }

    // The lamp pulses between blue and warm, brightest when warm, once every two seconds.
    void PulseLamp()
    {
        float t = 0.5f + 0.5f * Mathf.Sin(Time.frameCount * 3.14159265f / 30.0f);
        m_Lamp.color = Color.Lerp(kLampBlue, kLampWarm, t);
        m_Lamp.intensity = 1.0f + t;
        if (Time.frameCount % 20 == 0)
            Debug.Log("Lamp: frame " + Time.frameCount + " intensity " + m_Lamp.intensity.ToString("F4") + " red " +
                      m_Lamp.color.r.ToString("F4"));
    }

    void Update()
    {
        ++m_Frame;
        // The crate has landed and sleeps by now.
        if (Time.frameCount == 150)
            LogScreenRect("Crate at rest", m_Crate.bounds);
        ShowMusicTime();
        PulseLamp();
        FadeBlob();
        ChangeMoves();
        m_Dancer.Translate(0.0f, 0.0f, 0.05f);
        m_Dancer.Rotate(0.0f, 3.0f, 0.0f);
        if (m_Frame == 30)
            m_Dancer.parent = m_Floor;
        if (m_Frame == 45)
        {
            m_Spot = new GameObject("Spot").transform;
            m_Spot.parent = m_Dancer;
            m_Spot.localPosition = new Vector3(0.0f, 2.0f, 0.0f);
            Debug.Log("Stage: the spot is hung at music " + m_Music.time.ToString("F3"));
        }
        if (m_Frame == 75)
            m_Floor.RotateAround(Vector3.zero, Vector3.up, 90.0f);
        if (m_Frame >= 50 && Time.frameCount % 50 == 0)
            LogBend();
        if (m_Frame % 30 == 0)
        {
            string spot = m_Spot != null ? m_Spot.position.ToString("F3") : "none";
            Debug.Log("Stage: frame " + m_Frame + " dancer " + m_Dancer.position.ToString("F3") + " spot " + spot +
                      " music " + m_Music.time.ToString("F3"));
        }
    }

    // After the frame's animation: the pose the dancer's "Dance" clip gave its bones, with the time
    // since the stage was loaded, at which the clip started.
    void LateUpdate()
    {
        LogMoves();
        if (m_Frame == 60 || m_Frame == 120)
            Debug.Log("Dance: frame " + m_Frame + " time " + Time.timeSinceLevelLoad.ToString("F4") + " hips " +
                      Rotation(m_Hips.localRotation) + " chest " + Rotation(m_Chest.localRotation));
    }

    static string Rotation(Quaternion q)
    {
        return q.x.ToString("F5") + " " + q.y.ToString("F5") + " " + q.z.ToString("F5") + " " + q.w.ToString("F5");
    }

    // The dance clip's step event, through the dancer's own script.
    public static void Step(string foot)
    {
        Debug.Log("Stage: step at frame " + Time.frameCount + " with the " + foot + " foot");
    }
}

// On the dancer: takes the "Dance" clip's events, which reach the animated object's scripts.
public class DanceSteps : MonoBehaviour
{
    void Step(string foot)
    {
        StageDirector.Step(foot);
    }
}
}
