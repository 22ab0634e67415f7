// A script author's clips: a sprite clip sampled onto a sprite renderer at times before and after
// its keys, and a clip made by a script that animates a field of another script, played by an
// Animation and sampled by SampleAnimation. Each says what it did, prefixed "clip: ".
using OrvunEngine;

namespace ClipGame
{
    // Samples its clip at 0.2 s until frame 10, at 0.6 s until frame 20, then at 0.9 s: the keys
    // at 0, 0.5 and 0.8 show red, blue and red again.
    public class SpriteFlipper : MonoBehaviour
    {
        public AnimationClip clip;

        void Update()
        {
            float time = Time.frameCount < 10 ? 0.2f : Time.frameCount < 20 ? 0.6f : 0.9f;
            gameObject.SampleAnimation(clip, time);
            SpriteRenderer shown = GetComponent<SpriteRenderer>();
            Debug.Log("clip: frame " + Time.frameCount + " at " + time.ToString("F1") + " shows " + shown.sprite.name);
        }
    }

    // The field the clip animates.
    public class Dial : MonoBehaviour
    {
        public float level;
    }

    // Makes a clip whose curve climbs from 0 to 10 over a second on the dial's level, samples it
    // once, then plays it and tells the level every frame.
    public class DialDriver : MonoBehaviour
    {
        void Start()
        {
            AnimationClip clip = new AnimationClip();
            clip.SetCurve("", typeof(Dial), "level", AnimationCurve.Linear(0, 0, 1, 10));
            gameObject.SampleAnimation(clip, 0.25f);
            Debug.Log("clip: sampled level " + GetComponent<Dial>().level.ToString("F3"));
            Animation player = gameObject.AddComponent<Animation>();
            player.AddClip(clip, "Dial");
            player.Play("Dial");
        }

        void LateUpdate()
        {
            Animation player = GetComponent<Animation>();
            if (Time.frameCount > 30 || player == null || !player.isPlaying)
                return;
            Debug.Log("clip: level " + GetComponent<Dial>().level.ToString("F3") + " at " +
                      player["Dial"].time.ToString("F4"));
        }
    }
}
