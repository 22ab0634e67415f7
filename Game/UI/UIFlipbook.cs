using System.Collections.Generic;
using OrvunEngine;

// Plays the atlas sprites whose names start with a prefix, in name order, on the image of its object.
public class UIFlipbook : MonoBehaviour
{
    public string framePrefix = "";
    public UIAtlasImage image;
    public List<string> frameNames = new List<string>();
    public int framesPerSecond = 30;
    public bool looping = true;
    public float elapsed;
    public int frameIndex;
    public bool playing = true;

    public int frameCount
    {
        get { return frameNames.Count; }
    }

    public string namePrefix
    {
        get { return framePrefix; }
        set
        {
            if (framePrefix == value)
                return;
            framePrefix = value;
            RebuildFrames();
        }
    }

    public void Restart()
    {
        playing = true;
        frameIndex = 0;
        if (image != null && frameNames.Count > 0)
        {
            image.spriteLabel = frameNames[0];
            image.SnapToPixels();
        }
    }

    void Start()
    {
        RebuildFrames();
    }

    void RebuildFrames()
    {
        if (image == null)
            image = GetComponent<UIAtlasImage>();
        frameNames.Clear();
        UISpriteAtlas atlas = image != null ? image.atlas : null;
        if (atlas != null)
            foreach (UISpriteAtlas.SpriteEntry entry in atlas.entries)
                if (string.IsNullOrEmpty(framePrefix) || entry.name.StartsWith(framePrefix, System.StringComparison.Ordinal))
                    frameNames.Add(entry.name);
        frameNames.Sort();
    }

    // Engine time, so a paused or slowed game slows the animation with it.
    void Update()
    {
        if (!playing || frameNames.Count <= 1 || !UIToolkitPlatform.isPlaying || framesPerSecond <= 0)
            return;
        elapsed += Time.deltaTime;
        float interval = 1f / framesPerSecond;
        if (interval < elapsed)
        {
            elapsed -= interval;
            if (++frameIndex >= frameNames.Count)
            {
                frameIndex = 0;
                playing = looping;
            }
        }
        // The image may have gone with its object since the frames were listed.
        if (playing && image != null)
        {
            image.spriteLabel = frameNames[frameIndex];
            image.SnapToPixels();
        }
    }
}
