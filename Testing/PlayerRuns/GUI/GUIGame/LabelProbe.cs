using OrvunEngine;

namespace GUIGame
{
// Labels asking the font for letters no text before them asked for, each label a row of its own
// at x = 40 from y = 300, 60 pixels apart (140 at the large size). The player preference
// "firstLabels" (0 to 5) is how many labels of the first set the start-up frames and frame 3 draw;
// with 2, later frames draw a set of five new letters (frame 6), four rows at the large size that
// make the font's texture grow (frame 8), then the first two (frame 10) and the five (frame 12)
// again, each in that frame alone. Each frame that draws says the font texture's size.
public class LabelProbe : MonoBehaviour
{
    const int kLargeSize = 64;
    static readonly string[] kFirst = {"Score 10", "Bulky 23", "Dawn 4", "Mgt 5", "Pvf 6"};
    static readonly string[] kFive = {"Ejqz 7", "RUN 8", "CAFG 9", "dmpsx", "HTLKO"};
    static readonly string[] kLarge = {"ABCDEFGH", "JKLMNOPQ", "RSTUVWXY", "abdefgjm"};

    int m_FirstLabels;
    GUIStyle m_Large;

    void Awake() { m_FirstLabels = PlayerPrefs.GetInt("firstLabels", 0); }

    void OnGUI()
    {
        int frame = Time.frameCount;
        if (m_FirstLabels == 0 || frame > 12)
            return;
        if (frame <= 3)
            Draw(kFirst, m_FirstLabels, GUI.skin.label, 60);
        else if (m_FirstLabels == 2 && frame == 10)
            Draw(kFirst, 2, GUI.skin.label, 60);
        else if (m_FirstLabels == 2 && (frame == 6 || frame == 12))
            Draw(kFive, kFive.Length, GUI.skin.label, 60);
        else if (m_FirstLabels == 2 && frame == 8)
        {
            if (m_Large == null)
            {
                m_Large = new GUIStyle(GUI.skin.label);
                m_Large.fontSize = kLargeSize;
            }
            Draw(kLarge, kLarge.Length, m_Large, 140);
        }
        else
            return;
        if (Event.current.type == EventType.Repaint)
        {
            Texture texture = GUI.skin.font.material.mainTexture;
            Debug.Log("font texture: " + frame + " " + texture.width + "x" + texture.height);
        }
    }

    static void Draw(string[] labels, int count, GUIStyle style, int spacing)
    {
        for (int i = 0; i < count && i < labels.Length; ++i)
            GUI.Label(new Rect(40, 300 + i * spacing, 600, spacing), labels[i], style);
    }
}
}
