using OrvunEngine;
using OrvunGame.Access;

namespace OrvunGame.Lobby
{
// Holds a lobby panel's place until its screen exists: shows the panel's name, and its back button
// returns to the home panel.
public class LobbyPanelStandIn : MonoBehaviour
{
    public const string NameLabelName = "PanelName";
    public const string BackButtonName = "BackButton";

    void Start()
    {
        GameObject label = PanelAccess.FindDescendant(gameObject, NameLabelName);
        UITextBlock text = label != null ? label.GetComponent<UITextBlock>() : null;
        if (text != null)
            text.text = gameObject.name;
        GameObject back = PanelAccess.FindDescendant(gameObject, BackButtonName);
        if (back != null)
            PanelAccess.BindHandler(back, Back);
        Debug.Log("Lobby: panel " + gameObject.name + " is shown");
    }

    public void Back(GameObject button)
    {
        PanelManager.Instance.OpenPanel(PanelManager.HomePanelName, true);
    }
}
}
