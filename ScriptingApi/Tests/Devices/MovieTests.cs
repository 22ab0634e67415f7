using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Full-screen movies through the internal calls onto the shell's player and the host's decoder:
// the bundle holds Data/Raw/intro.mp4, intro.mp4 at its top and a damaged Data/Raw/damaged.mp4
// (2 s movies); the loopback server serves /movies/m.mp4 and stalls below /stall/.
public class MovieTests
{
    static string Field(int index)
    {
        return MovieNatives.Request().Split(' ')[index];
    }

    static void ExpectPlaying(string what)
    {
        Assert.AreEqual(true, MovieNatives.Playing(), what + ": playing");
        Assert.AreEqual(2, MovieNatives.PlayerPause(), what + ": the engine paused");
    }

    static void ExpectEnded(string what)
    {
        Assert.AreEqual(false, MovieNatives.Playing(), what + ": playing");
        Assert.AreEqual(0, MovieNatives.PlayerPause(), what + ": the engine resumed");
    }

    // The movie runs 2 s: 121 ticks of 1/60 s see its last frame out.
    static void PlayToTheEnd(string what)
    {
        MovieNatives.RunFrames(125);
        ExpectEnded(what);
    }

    [Test]
    public void TheColourBecomesBytesAsTheBindingRoundsIt()
    {
        object[] cases = {
            new Color(1.2f, -0.5f, 0.5f, 1f), "255 0 128 255",
            new Color(1.5f, -0.2f, float.NaN, 0.25f), "255 0 0 64",
            new Color(0.1f, 0.2f, 0.3f, 0.4f), "26 51 77 102",
        };
        for (int i = 0; i < cases.Length; i += 2)
        {
            Assert.AreEqual(true, Zuvarova.PlayFullScreenMovie("intro.mp4", (Color)cases[i],
                                                               FullScreenMovieControlMode.Hidden,
                                                               FullScreenMovieScalingMode.AspectFit));
            string request = MovieNatives.Request();
            string[] fields = request.Split(' ');
            Assert.AreEqual(cases[i + 1], fields[2] + " " + fields[3] + " " + fields[4] + " " + fields[5], request);
            PlayToTheEnd(request);
        }
    }

    [Test]
    public void PathsAndAddressesOpenWhatTheySay()
    {
        string bundle = MovieNatives.BundleFolder();
        object[] cases = {
            "intro.mp4", bundle + "/Data/Raw/intro.mp4", "0",
            "/intro.mp4", bundle + "/intro.mp4", "0",
            "sub/../intro.mp4", bundle + "/Data/Raw/intro.mp4", "0",
            MovieNatives.ServerUrl("/movies/m.mp4"), MovieNatives.ServerUrl("/movies/m.mp4"), "1",
        };
        for (int i = 0; i < cases.Length; i += 3)
        {
            string path = (string)cases[i];
            Assert.AreEqual(true, Zuvarova.PlayFullScreenMovie(path), path);
            Assert.AreEqual(cases[i + 1], Field(0), path);
            Assert.AreEqual(cases[i + 2], Field(1), path + ": address");
            ExpectPlaying(path);
            MovieNatives.RunFrames(1);
            Assert.AreEqual(1, MovieNatives.ShownFrames(), path + ": frames shown");
            PlayToTheEnd(path);
        }
    }

    [Test]
    public void PathsOutsideTheBundleAndOtherProtocolsAreRefused()
    {
        string[] refused = {
            "../x.mp4", "../../intro.mp4", "/../x.mp4", "/..", "Data/../../x.mp4", "ftp://127.0.0.1/m.mp4",
            "file:///etc/passwd", "concat:intro.mp4|intro.mp4", "pipe:0", "file:intro.mp4", "",
        };
        foreach (string path in refused)
        {
            Assert.AreEqual(false, Zuvarova.PlayFullScreenMovie(path), path);
            Assert.AreEqual(false, MovieNatives.Playing(), path);
            Assert.AreEqual(0, MovieNatives.PlayerPause(), path);
        }
        Assert.AreEqual(false, Zuvarova.PlayFullScreenMovie(null), "null");
        iPhoneUtils.PlayMovie("../x.mp4", Color.black);
        iPhoneUtils.PlayMovieURL("pipe:0", Color.black);
        Assert.AreEqual(false, MovieNatives.Playing(), "the older calls");
    }

    [Test]
    public void OneMovieAtATime()
    {
        Assert.AreEqual(true, Zuvarova.PlayFullScreenMovie("intro.mp4", Color.black,
                                                           FullScreenMovieControlMode.CancelOnInput));
        Assert.AreEqual(false, Zuvarova.PlayFullScreenMovie("/intro.mp4"));
        Assert.AreEqual(true, Field(0).EndsWith("/Data/Raw/intro.mp4"), "the first stays");
        ExpectPlaying("first");
        PlayToTheEnd("first");
        Assert.AreEqual(true, Zuvarova.PlayFullScreenMovie("/intro.mp4"));
        PlayToTheEnd("second");
    }

    [Test]
    public void TheDefaultsAndTheOlderFormsReachThePlayer()
    {
        Zuvarova.PlayFullScreenMovie("intro.mp4");
        Assert.AreEqual("0 0 0 255 1 0", Field(2) + " " + Field(3) + " " + Field(4) + " " + Field(5) + " " + Field(6) +
                                             " " + Field(7));
        PlayToTheEnd("defaults");
        iPhoneUtils.PlayMovie("intro.mp4", Color.white, FullScreenMovieControlMode.CancelOnInput);
        Assert.AreEqual("1 1", Field(6) + " " + Field(7), "scaling and cancel-on-touch");
        PlayToTheEnd("PlayMovie");
        iPhoneUtils.PlayMovieURL(MovieNatives.ServerUrl("/movies/m.mp4"), Color.white, 3, 2);
        Assert.AreEqual("1 2 0", Field(1) + " " + Field(6) + " " + Field(7), "address, scaling, cancel-on-touch");
        PlayToTheEnd("PlayMovieURL");
    }

    [Test]
    public void ATouchEndsOnlyTheCancelOnTouchMode()
    {
        object[] cases = {
            FullScreenMovieControlMode.CancelOnInput, true,
            FullScreenMovieControlMode.Hidden, false,
            FullScreenMovieControlMode.Full, false,
            FullScreenMovieControlMode.Minimal, false,
        };
        for (int i = 0; i < cases.Length; i += 2)
        {
            FullScreenMovieControlMode mode = (FullScreenMovieControlMode)cases[i];
            Zuvarova.PlayFullScreenMovie("intro.mp4", Color.black, mode);
            MovieNatives.RunFrames(3);
            MovieNatives.Tap();
            bool ends = (bool)cases[i + 1];
            Assert.AreEqual(!ends, MovieNatives.Playing(), mode + ": playing after the touch");
            if (ends)
                ExpectEnded(mode.ToString());
            else
                PlayToTheEnd(mode.ToString());
        }
    }

    [Test]
    public void MissingAndDamagedMoviesEndWithTheEngineResumed()
    {
        foreach (string path in new string[] { "damaged.mp4", "none.mp4", MovieNatives.ServerUrl("/movies/none.mp4") })
        {
            Assert.AreEqual(true, Zuvarova.PlayFullScreenMovie(path), path);
            ExpectPlaying(path);
            PlayToTheEnd(path);
        }
    }

    [Test]
    public void AStalledServerEndsAfterTheTimeoutWithTheEngineResumed()
    {
        string url = MovieNatives.ServerUrl("/stall/16/m.mp4");
        Assert.AreEqual(true, Zuvarova.PlayFullScreenMovie(url), url);
        ExpectPlaying(url);
        // The virtual clock waits for the worker, which gives up after 10 s of silence.
        MovieNatives.RunFrames(2);
        ExpectEnded(url);
    }
}
}
