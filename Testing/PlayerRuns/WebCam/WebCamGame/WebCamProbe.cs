using OrvunEngine;

namespace WebCamGame
{
// Shows the device's first camera on the left half of the screen through a readable camera
// texture and on the right half through a non-readable one limited to 15 frames a second, and logs
// on lines starting "probe:" each frame's updates and the readable texture's centre pixel.
public class WebCamProbe : MonoBehaviour
{
    WebCamTexture m_Readable;
    WebCamTexture m_Cached;

    void Start()
    {
        m_Readable = new WebCamTexture(640, 480);
        m_Cached = new WebCamTexture("", 640, 480, 15);
        m_Cached.MarkNonReadable();
        Show("Readable", m_Readable);
        Show("Cached", m_Cached);
        m_Readable.Play();
        m_Cached.Play();
        Debug.Log("probe: playing " + m_Readable.deviceName);
    }

    static void Show(string name, WebCamTexture texture)
    {
        ((GUITexture)GameObject.Find(name).GetComponent(typeof(GUITexture))).texture = texture;
    }

    void Update()
    {
        string line = "probe: frame " + Time.frameCount + " " + (m_Readable.didUpdateThisFrame ? 1 : 0) + " " +
                      (m_Cached.didUpdateThisFrame ? 1 : 0);
        if (m_Readable.width == 640)
        {
            Color32 centre = m_Readable.GetPixels32()[240 * 640 + 320];
            line += " " + centre.r + " " + centre.g + " " + centre.b;
        }
        Debug.Log(line);
    }
}
}
