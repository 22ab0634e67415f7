using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;

namespace OrvunGame.Lobby
{
// A popup showing the first N of up to seven icons, as a reward of N is shown; its opener sets N
// in the frame it makes it.
public class IconRowPopup : MonoBehaviour
{
    public const int IconCount = 7;
    public const string IconPrefix = "Icon";
    public const string IconChildName = "Image";
    public const string CloseButtonName = "RewardCloseButton";

    public readonly List<GameObject> icons = new List<GameObject>();

    void Awake()
    {
        for (int i = 1; i <= IconCount; ++i)
        {
            GameObject slot = PanelAccess.FindDescendant(gameObject, IconPrefix + i);
            Transform image = slot != null ? slot.transform.Find(IconChildName) : null;
            if (image == null)
                continue;
            image.gameObject.SetActive(false);
            icons.Add(image.gameObject);
        }
    }

    void Start() { PanelAccess.BindHandlerByName(CloseButtonName, Close); }

    // Only the icons found are set: a popup missing some shows what it has.
    public void SetCount(int count)
    {
        for (int i = 0; i < icons.Count; ++i)
            icons[i].SetActive(i < count);
    }

    public void Close(GameObject button) { UIHelper.DestroyObject(gameObject); }
}
}
