using OrvunEngine;

// Ties the shaders' level of detail to the quality level: 100 for each level above the lowest.
public class UIQualityLod : MonoBehaviour
{
    public int currentLod = 600;

    void Update()
    {
        int lod = (QualitySettings.GetQualityLevel() + 1) * 100;
        if (lod == currentLod)
            return;
        currentLod = lod;
        Shader.globalMaximumLOD = lod;
    }
}
