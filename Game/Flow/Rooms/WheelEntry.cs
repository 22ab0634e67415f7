using OrvunEngine;

namespace OrvunGame.Rooms
{
// One entry of the hall wheel. A click stores its number; while a choice is pending every entry
// turns against the wheel, so that it stays upright, and the entries after the chosen one shrink
// with their distance from it.
public class WheelEntry : MonoBehaviour
{
    // 10: no pending choice.
    public const int Idle = 10;
    public static int selected = Idle;

    public static readonly string[] EntryNames = { "WheelEntry0", "WheelEntry1", "WheelEntry2", "WheelEntry3", "WheelEntry4" };
    public static readonly float[] Angles = { 0f, 75f, 145f, 215f, 285f };
    static readonly float[] kRingScales = { 0.95f, 0.9f, 0.85f, 0.8f };
    public const float TurnSeconds = 0.5f;

    public GameObject entry0;
    public GameObject entry1;
    public GameObject entry2;
    public GameObject entry3;
    public GameObject entry4;
    public int index;

    void Start()
    {
        entry0 = GameObject.Find(EntryNames[0]);
        entry1 = GameObject.Find(EntryNames[1]);
        entry2 = GameObject.Find(EntryNames[2]);
        entry3 = GameObject.Find(EntryNames[3]);
        entry4 = GameObject.Find(EntryNames[4]);
    }

    public static bool IsChoice(int value) { return value >= 0 && value <= 4; }

    public void Choose()
    {
        selected = index;
        Debug.Log("WheelEntry: entry " + selected + " chosen");
    }

    void Update()
    {
        int choice = selected;
        if (!IsChoice(choice))
            return;
        UIRotationTween.Launch(gameObject, TurnSeconds, Quaternion.FromEulerDegrees(0f, 0f, -Angles[choice]));
        if (choice > 0)
        {
            GameObject[] entries = { entry0, entry1, entry2, entry3, entry4 };
            for (int step = 1; step <= 4; ++step)
            {
                GameObject entry = entries[(choice + step) % 5];
                if (entry != null)
                    entry.transform.localScale = Vector3.one * kRingScales[step - 1];
            }
        }
        Resources.UnloadUnusedAssets();
    }
}
}
