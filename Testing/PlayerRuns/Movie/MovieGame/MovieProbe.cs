using OrvunEngine;

namespace MovieGame
{
// Logs every frame it runs, starts a bundle movie at frame 10 and logs the pauses the movie
// causes, on lines starting "probe:". The movie is "controls.mp4" with full controls when the
// bundle has one, else the address in "address.txt" when there is one, else "intro.mp4"; a touch
// ends the last two. With controls it also logs the mix's time at frames 9 and 10, which places
// the frames in the run's sound file.
public class MovieProbe : MonoBehaviour
{
    void Update()
    {
        Debug.Log("probe: frame " + Time.frameCount);
        bool controls = System.IO.File.Exists(Application.dataPath + "/Raw/controls.mp4");
        if (controls && (Time.frameCount == 9 || Time.frameCount == 10))
            Debug.Log("probe: dsp " + AudioSettings.dspTime.ToString("R"));
        if (Time.frameCount == 10)
        {
            string address = Application.dataPath + "/Raw/address.txt";
            string movie = controls ? "controls.mp4"
                           : System.IO.File.Exists(address) ? System.IO.File.ReadAllText(address).Trim() : "intro.mp4";
            bool started = Zuvarova.PlayFullScreenMovie(movie, Color.black,
                                                        controls ? FullScreenMovieControlMode.Full
                                                                 : FullScreenMovieControlMode.CancelOnInput,
                                                        FullScreenMovieScalingMode.AspectFit);
            Debug.Log("probe: started " + started);
        }
    }

    void OnApplicationPause(bool paused)
    {
        Debug.Log("probe: pause " + paused);
    }
}
}
