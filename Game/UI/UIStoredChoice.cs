using OrvunEngine;

// Keeps the choice of a drop list, a tick box or a radio group (the tick boxes below it) between runs.
public class UIStoredChoice : MonoBehaviour
{
    public string keyName;
    public UIDropList dropList;
    public UITickBox tickBox;

    public string storeKey
    {
        get { return !string.IsNullOrEmpty(keyName) ? keyName : UIToolkitText.StoredChoicePrefix + name; }
    }

    public void SaveChoice(string text)
    {
        UIHelper.KeepPreference(storeKey, text);
    }

    public void SaveState(bool on)
    {
        UIHelper.KeepPreference(storeKey, on ? 1 : 0);
    }

    void Awake()
    {
        dropList = GetComponent<UIDropList>();
        tickBox = GetComponent<UITickBox>();
        if (dropList != null)
            dropList.choiceChanged += SaveChoice;
        if (tickBox != null)
            tickBox.stateChanged += SaveState;
        if (dropList == null && tickBox == null)
            foreach (UITickBox member in GetComponentsInSubtree<UITickBox>(true))
                member.stateChanged += SaveMember;
    }

    // A player that quits never disables the screen, so a group also saves the member that turns on.
    void SaveMember(bool on)
    {
        if (on && UITickBox.changingBox != null)
            SaveChoice(UITickBox.changingBox.name);
    }

    void OnDestroy()
    {
        if (dropList != null)
            dropList.choiceChanged -= SaveChoice;
        if (tickBox != null)
            tickBox.stateChanged -= SaveState;
        if (dropList == null && tickBox == null)
            foreach (UITickBox member in GetComponentsInSubtree<UITickBox>(true))
                member.stateChanged -= SaveMember;
    }

    void OnEnable()
    {
        if (dropList != null)
        {
            string s = PlayerPrefs.GetString(storeKey);
            if (!string.IsNullOrEmpty(s))
                dropList.selection = s;
        }
        else if (tickBox != null)
        {
            tickBox.isOn = PlayerPrefs.GetInt(storeKey, 1) != 0;
        }
        else
        {
            // Nothing stored yet: turning every member off would leave the group without its start choice.
            string s = PlayerPrefs.GetString(storeKey);
            if (string.IsNullOrEmpty(s))
                return;
            foreach (UITickBox box in GetComponentsInSubtree<UITickBox>(true))
                box.isOn = box.name == s;
        }
    }

    void OnDisable()
    {
        SaveGroup();
    }

    void SaveGroup()
    {
        if (dropList != null || tickBox != null)
            return;
        foreach (UITickBox box in GetComponentsInSubtree<UITickBox>(true))
        {
            if (box.isOn)
            {
                SaveChoice(box.name);
                return;
            }
        }
    }
}
