using OrvunEngine;

namespace Sample
{
// A toolkit button that opens a level: the event camera's rays find it through a box of its widgets'
// bounds, and a click says so in the log before the level changes.
public class LevelButton : MonoBehaviour
{
    public string level = "";

    void Start()
    {
        UIHelper.EnsureWidgetCollider(gameObject);
        UIEventHooks.Attach(gameObject).clickHook += Clicked;
    }

    void Clicked(GameObject button)
    {
        Debug.Log("Sample: " + gameObject.name + " clicked, opening " + level);
        Application.LoadLevel(level);
    }
}

// The options screen: before any component starts, every object that takes input (the text field,
// the song rows with their relays, the bar's track and thumb) gets a box of its widgets' bounds for
// the event camera's rays.
public class OptionsScreen : MonoBehaviour
{
    void Awake()
    {
        foreach (UITextField field in GetComponentsInSubtree<UITextField>())
            UIHelper.EnsureWidgetCollider(field.gameObject);
        foreach (UIScrollRelay relay in GetComponentsInSubtree<UIScrollRelay>())
            UIHelper.EnsureWidgetCollider(relay.gameObject);
        foreach (UIScrollBar bar in GetComponentsInSubtree<UIScrollBar>())
        {
            UIHelper.EnsureWidgetCollider(bar.track.gameObject);
            UIHelper.EnsureWidgetCollider(bar.thumb.gameObject);
        }
    }
}

// Receives the name field's submit message.
public class NameReport : MonoBehaviour
{
    void OnSubmit(string text)
    {
        SampleEventLog.Write("Sample: name '" + text + "'");
    }
}

// The Options screen's "Events" log: each line the screen logs also shows there.
public class SampleEventLog : MonoBehaviour
{
    static UITextLog shown;

    void Awake()
    {
        shown = GetComponent<UITextLog>();
    }

    void OnDestroy()
    {
        shown = null;
    }

    public static void Write(string line)
    {
        Debug.Log(line);
        if (shown != null)
            shown.Add(line);
    }
}

// The "?" button: a press shows the tip with the help text beside the touch, the release hides it.
public class HelpButton : MonoBehaviour
{
    public string help = "";

    void OnPress(bool pressed)
    {
        UIHoverTip.Show(pressed ? help : "");
        if (pressed)
            SampleEventLog.Write("Sample: help shown");
    }
}

// Announces the carousel's card each time its snap has glided one to the centre, by its place in the
// row from 1. The start-up snap's card is a starting value, logged only, like the screen's others;
// the cards a flick brings also show in the "Events" log.
public class CardReport : MonoBehaviour
{
    UISnapToChild snap;
    bool started;

    void Awake()
    {
        snap = GetComponent<UISnapToChild>();
        snap.onSnapped = Snapped;
    }

    void Snapped()
    {
        Transform card = snap.centeredObject.transform;
        int place = 0;
        while (transform.GetChild(place) != card)
            ++place;
        string line = "Sample: card " + (place + 1);
        if (started)
            SampleEventLog.Write(line);
        else
            Debug.Log(line);
        started = true;
    }
}

// Turns the preview's cube on engine time.
public class Turntable : MonoBehaviour
{
    public float degreesPerSecond = 90.0f;

    void Update()
    {
        transform.Rotate(0.0f, degreesPerSecond * Time.deltaTime, 0.0f);
    }
}

// The credits button's side of the credits table: the table starts hidden, where its tweens begin,
// and the end of their run says which way it went.
public class CreditsReport : MonoBehaviour
{
    public GameObject table;

    void Start()
    {
        foreach (UITweener tween in table.GetComponents<UITweener>())
            tween.SampleAt(0.0f, false);
    }

    void OnCreditsFinished(UITweener tween)
    {
        Debug.Log(tween.Direction == PlayDirection.Forward ? "Sample: credits shown" : "Sample: credits hidden");
    }
}

// Plays the sample's intro full screen on black; a touch ends it. From the click until three frames
// after the game resumes, each engine frame and each pause is logged with the engine's frame count,
// which stands still while the movie plays.
public class MovieButton : MonoBehaviour
{
    public string movie = "Intro.mp4";
    int framesToLog;

    void Start()
    {
        UIEventHooks.Attach(gameObject).clickHook += Clicked;
    }

    void Clicked(GameObject button)
    {
        framesToLog = -1;
        bool started = Zuvarova.PlayFullScreenMovie(movie, Color.black, FullScreenMovieControlMode.CancelOnInput,
                                                    FullScreenMovieScalingMode.AspectFit);
        Debug.Log("Sample: movie " + movie + " started " + started);
    }

    void Update()
    {
        if (framesToLog == 0)
            return;
        Debug.Log("Sample: frame " + Time.frameCount);
        if (framesToLog > 0)
            --framesToLog;
    }

    void OnApplicationPause(bool paused)
    {
        Debug.Log("Sample: paused " + paused + " at frame " + Time.frameCount);
        if (!paused && framesToLog < 0)
            framesToLog = 3;
    }
}

// The version label names the device's model and generation.
public class VersionLabel : MonoBehaviour
{
    void Start()
    {
        string version = iPhoneSettings.model + " " + (int)iPhone.generation;
        GetComponent<UITextBlock>().text = version;
        Debug.Log("Sample: version label '" + version + "'");
    }
}
}
