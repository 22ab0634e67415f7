using System.Globalization;
using OrvunEngine;

namespace Sample
{
// Reports the Options screen's volume slider.
public class VolumeReport : MonoBehaviour
{
    void OnSliderChange(float value)
    {
        Debug.Log("Sample: volume " + value.ToString("R", CultureInfo.InvariantCulture));
    }
}

// Applies the language chosen in the Options screen's list.
public class LanguageChoice : MonoBehaviour
{
    void OnSelectionChange(string language)
    {
        Debug.Log("Sample: language " + language);
        UIStringTable.instance.language = language;
    }
}

// Vibrates when the player turns the "Vibration" box on; the box's start state is no turning on.
public class VibrationSwitch : MonoBehaviour
{
    bool ready;

    void Update()
    {
        ready = true;
    }

    void OnActivate(bool on)
    {
        if (!ready)
            return;
        Debug.Log("Sample: vibration " + (on ? "on" : "off"));
        if (on)
            Zuvarova.Vibrate();
    }
}

// Reports the difficulty group's members as they turn on and off.
public class DifficultyReport : MonoBehaviour
{
    void OnActivate(bool on)
    {
        Debug.Log("Sample: " + UITickBox.changingBox.name + " " + (on ? "on" : "off"));
    }
}
}
