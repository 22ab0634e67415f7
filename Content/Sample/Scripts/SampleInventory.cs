using OrvunEngine;

namespace Sample
{
// The Samples level's bag starts with items of these keys, one a slot, of the default grade and level.
public class SampleInventory : MonoBehaviour
{
    public UIBagGrid bag;
    public int[] keys;

    void Start()
    {
        if (bag == null || keys == null)
            return;
        for (int i = 0; i < keys.Length; ++i)
            bag.Exchange(i, new InvItem(keys[i]));
    }
}
}

namespace Sample
{
// The Samples level's picture comes from the sample's web folder, the one run.sh serves and names in
// ORVUN_SAMPLE_BUNDLE_URL; without it the component keeps its own default address.
public class SamplePictureAddress : MonoBehaviour
{
    void Awake()
    {
        string folder = System.Environment.GetEnvironmentVariable("ORVUN_SAMPLE_BUNDLE_URL");
        UIRemoteTexture picture = GetComponent<UIRemoteTexture>();
        if (string.IsNullOrEmpty(folder) || picture == null)
            return;
        picture.address = folder.TrimEnd('/') + "/Picture.png";
    }
}
}

namespace Sample
{
// A button of the Samples level that raises or lowers the quality level by one.
public class SampleQualityStep : MonoBehaviour
{
    public bool raise = true;

    void OnClick()
    {
        if (raise)
            QualitySettings.IncreaseLevel();
        else
            QualitySettings.DecreaseLevel();
    }
}
}
