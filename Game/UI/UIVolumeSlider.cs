using OrvunEngine;

// Binds the slider on its object to the toolkit's stored interface sound volume.
public class UIVolumeSlider : MonoBehaviour
{
    UIValueSlider slider;

    void Start()
    {
        slider = GetComponent<UIValueSlider>();
        if (slider == null)
            return;
        slider.value = UIHelper.effectsVolume;
        slider.notifyObject = gameObject;
    }

    void OnSliderChange(float value)
    {
        UIHelper.effectsVolume = value;
    }
}
