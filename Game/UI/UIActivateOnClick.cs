using OrvunEngine;

// Switches another object on or off when clicked.
public class UIActivateOnClick : MonoBehaviour
{
    public GameObject subject;
    public bool activeState = true;

    void OnClick()
    {
        if (subject != null)
            UIHelper.SetActiveState(subject, activeState);
    }
}
