using System.Collections;
using OrvunEngine;

// Downloads a picture into the picture widget on its object, through a material of its own.
public class UIRemoteTexture : MonoBehaviour
{
    public string address = UIToolkitText.RemoteTextureAddress;
    Material ownMaterial;
    Texture2D downloaded;

    IEnumerator Start()
    {
        WWW request = new WWW(address);
        yield return request;
        // A failed download would hand over the engine's placeholder texture; the widget keeps its own.
        if (!string.IsNullOrEmpty(request.error))
            Debug.LogWarning(string.Format(UIToolkitText.RemoteTextureFailed, address, request.error));
        else
        {
            downloaded = request.texture;
            UIPicture picture = GetComponent<UIPicture>();
            if (downloaded != null && picture != null)
            {
                ownMaterial = picture.material == null ? new Material(Shader.Find(UIToolkitText.PictureShader))
                                                       : new Material(picture.material);
                picture.material = ownMaterial;
                ownMaterial.mainTexture = downloaded;
                picture.SnapToPixels();
            }
        }
        request.Dispose();
    }

    void OnDestroy()
    {
        if (ownMaterial != null)
            OrvunEngine.Object.Destroy(ownMaterial);
        if (downloaded != null)
            OrvunEngine.Object.Destroy(downloaded);
    }
}
