using System;
using System.IO;
using System.Reflection;
using OrvunEngine;

// The toolkit's shared static helpers: interface sounds, requests, object creation, activation,
// colour tags, a small file store and the clipboard.
public static class UIHelper
{
    static AudioListener cachedListener;
    static bool volumeLoaded;
    static float storedVolume = 1f;
    static Color transparent = new Color(0f, 0f, 0f, 0f);
    static PropertyInfo copyBufferProperty;

    public static float effectsVolume
    {
        get
        {
            if (!volumeLoaded)
            {
                volumeLoaded = true;
                storedVolume = PlayerPrefs.GetFloat(UIToolkitText.EffectsVolumeKey, 1f);
            }
            return storedVolume;
        }
        set
        {
            if (storedVolume != value)
            {
                volumeLoaded = true;
                storedVolume = value;
                PlayerPrefs.SetFloat(UIToolkitText.EffectsVolumeKey, value);
            }
        }
    }

    // A store that refuses the value (no store, text that is not valid UTF-8) is told in the log.
    public static void KeepPreference(string key, string text)
    {
        try
        {
            PlayerPrefs.SetString(key, text ?? "");
        }
        catch (PlayerPrefsStoreException e)
        {
            Debug.LogWarning(string.Format(UIToolkitText.PreferenceNotSaved, key, e.Message));
        }
    }

    public static void KeepPreference(string key, int value)
    {
        try
        {
            PlayerPrefs.SetInt(key, value);
        }
        catch (PlayerPrefsStoreException e)
        {
            Debug.LogWarning(string.Format(UIToolkitText.PreferenceNotSaved, key, e.Message));
        }
    }

    public static AudioSource PlayEffect(AudioClip clip)
    {
        return PlayEffect(clip, 1f, 1f);
    }

    public static AudioSource PlayEffect(AudioClip clip, float volume)
    {
        return PlayEffect(clip, volume, 1f);
    }

    public static AudioSource PlayEffect(AudioClip clip, float volume, float pitch)
    {
        volume *= effectsVolume;
        if (clip == null || volume <= 0.01f)
            return null;
        if (cachedListener == null)
        {
            cachedListener = EngineObjectOf<AudioListener>();
            if (cachedListener == null)
            {
                Camera camera = Camera.main;
                if (camera == null)
                    camera = EngineObjectOf<Camera>();
                if (camera != null)
                    cachedListener = camera.gameObject.AddComponent<AudioListener>();
            }
        }
        if (cachedListener != null && cachedListener.enabled && IsActive(cachedListener.gameObject))
        {
            AudioSource source = cachedListener.GetComponent<AudioSource>();
            if (source == null)
                source = cachedListener.gameObject.AddComponent<AudioSource>();
            source.pitch = pitch;
            source.PlayOneShot(clip, volume);
            return source;
        }
        return null;
    }

    static T EngineObjectOf<T>() where T : OrvunEngine.Object
    {
        T[] found = OrvunEngine.Object.FindObjectsOfType<T>();
        return found.Length > 0 ? found[0] : null;
    }

    public static WWW RequestUrl(string url)
    {
        try
        {
            return new WWW(url);
        }
        catch (Exception error)
        {
            Debug.LogError(error.Message);
            return null;
        }
    }

    public static WWW RequestUrl(string url, WWWPostForm form)
    {
        if (form == null)
            return RequestUrl(url);
        try
        {
            return new WWW(url, form);
        }
        catch (Exception error)
        {
            Debug.LogError(string.IsNullOrEmpty(error.Message) ? UIToolkitText.RequestFailed : error.Message);
            return null;
        }
    }

    public static GameObject CreateChild(GameObject parent)
    {
        GameObject child = new GameObject();
        if (parent != null)
            Attach(child, parent);
        return child;
    }

    public static GameObject CreateChild(GameObject parent, GameObject prefab)
    {
        GameObject copy = OrvunEngine.Object.Instantiate(prefab) as GameObject;
        if (copy != null && parent != null)
            Attach(copy, parent);
        return copy;
    }

    static void Attach(GameObject child, GameObject parent)
    {
        Transform t = child.transform;
        t.parent = parent.transform;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = Vector3.one;
        child.layer = parent.layer;
    }

    public static T CreateChild<T>(GameObject parent) where T : MonoBehaviour
    {
        GameObject child = CreateChild(parent);
        child.name = ShortTypeName<T>();
        return child.AddComponent<T>();
    }

    public static int NextFreeDepth(GameObject go)
    {
        int highest = -1;
        foreach (UIWidget widget in go.GetComponentsInSubtree<UIWidget>())
            highest = Mathf.Max(highest, widget.depth);
        return highest + 1;
    }

    public static T CreateWidget<T>(GameObject parent) where T : UIWidget
    {
        int depth = NextFreeDepth(parent);
        T widget = CreateChild<T>(parent);
        widget.depth = depth;
        Transform t = widget.transform;
        t.localPosition = Vector3.zero;
        t.localRotation = Quaternion.identity;
        t.localScale = new Vector3(100f, 100f, 1f);
        widget.gameObject.layer = parent.layer;
        return widget;
    }

    // Input reaches a widget through a trigger box of its widgets' bounds, of no depth, placed further
    // toward the camera the higher the free depth.
    public static BoxCollider EnsureWidgetCollider(GameObject go)
    {
        if (go == null)
            return null;
        Collider existing = go.collider;
        BoxCollider box = existing as BoxCollider;
        if (box == null)
        {
            if (existing != null)
            {
                if (UIToolkitPlatform.isPlaying)
                    OrvunEngine.Object.Destroy(existing);
                else
                    OrvunEngine.Object.DestroyImmediate(existing);
            }
            box = go.AddComponent<BoxCollider>();
        }
        int d = NextFreeDepth(go);
        Bounds b = UILayoutMath.LocalBoundsOfWidgets(go.transform);
        box.isTrigger = true;
        box.center = b.center + new Vector3(0f, 0f, -1f) * (d * 0.25f);
        box.size = new Vector3(b.size.x, b.size.y, 0f);
        return box;
    }

    // Nine-slice only when the sprite has borders to keep.
    public static UIAtlasImage CreateImage(GameObject parent, UISpriteAtlas atlas, string spriteKey)
    {
        UISpriteAtlas.SpriteEntry sprite = atlas != null ? atlas.FindEntry(spriteKey) : null;
        UIAtlasImage image = CreateWidget<UIAtlasImage>(parent);
        image.kind = sprite != null && sprite.innerRect != sprite.outerRect ? UIAtlasImage.DrawKind.NineSlice
                                                                            : UIAtlasImage.DrawKind.Plain;
        image.atlas = atlas;
        image.spriteLabel = spriteKey;
        return image;
    }

    public static string ShortTypeName<T>()
    {
        string name = typeof(T).ToString();
        if (name.StartsWith(UIToolkitText.ToolkitPrefix))
            return name.Substring(UIToolkitText.ToolkitPrefix.Length);
        if (name.StartsWith(UIToolkitText.EnginePrefix))
            return name.Substring(UIToolkitText.EnginePrefix.Length);
        return name;
    }

    public static GameObject RootObject(GameObject go)
    {
        Transform t = go.transform;
        while (t.parent != null)
            t = t.parent;
        return t.gameObject;
    }

    public static T FindUpwards<T>(GameObject go) where T : Component
    {
        if (go == null)
            return null;
        for (Transform t = go.transform; t != null; t = t.parent)
        {
            T found = t.GetComponent<T>();
            if (found != null)
                return found;
        }
        return null;
    }

    public static bool IsDescendant(Transform parent, Transform child)
    {
        if (parent == null || child == null)
            return false;
        for (Transform t = child; t != null; t = t.parent)
            if (t == parent)
                return true;
        return false;
    }

    public static string ObjectPath(GameObject go)
    {
        string path = go.name;
        for (Transform t = go.transform.parent; t != null; t = t.parent)
            path = t.gameObject.name + UIToolkitText.PathSeparator + path;
        return UIToolkitText.PathQuote + path + UIToolkitText.PathQuote;
    }

    public static T[] FindAllOfType<T>() where T : Component
    {
        return OrvunEngine.Object.FindObjectsOfType<T>();
    }

    public static Camera CameraForLayer(int layer)
    {
        int bit = 1 << (layer & 31);
        foreach (Camera camera in Camera.allCameras)
            if ((camera.cullingMask & bit) != 0)
                return camera;
        return null;
    }

    // max + 1 would wrap at int.MaxValue; the range is then shifted down by one and back up, so
    // every result stays in [min, max] and the generator is still drawn once.
    public static int RandomBetween(int min, int max)
    {
        if (min == max)
            return min;
        if (max == int.MaxValue)
            return min == int.MinValue ? OrvunEngine.Random.Range(min, max) : OrvunEngine.Random.Range(min - 1, max) + 1;
        return OrvunEngine.Random.Range(min, max + 1);
    }

    public static bool IsActive(GameObject go)
    {
        return go != null && go.activeInHierarchy;
    }

    public static void SetSelfActive(GameObject go, bool state)
    {
        go.SetActive(state);
    }

    public static void SetActiveState(GameObject go, bool state)
    {
        if (state)
            ActivateTree(go.transform);
        else
            go.SetActive(false);
    }

    public static void SetChildrenActive(GameObject go, bool state)
    {
        Transform t = go.transform;
        for (int i = 0; i < t.childCount; ++i)
        {
            Transform child = t.GetChild(i);
            if (state)
                ActivateTree(child);
            else
                child.gameObject.SetActive(false);
        }
    }

    internal static void ActivateTree(Transform t)
    {
        t.gameObject.SetActive(true);
        for (int i = 0; i < t.childCount; ++i)
            if (t.GetChild(i).gameObject.activeSelf)
                return;
        for (int i = 0; i < t.childCount; ++i)
            ActivateTree(t.GetChild(i));
    }

    public static void SetLayerRecursive(GameObject go, int layer)
    {
        go.layer = layer;
        Transform t = go.transform;
        for (int i = 0; i < t.childCount; ++i)
            SetLayerRecursive(t.GetChild(i).gameObject, layer);
    }

    public static void DestroyObject(OrvunEngine.Object obj)
    {
        if (obj == null)
            return;
        if (UIToolkitPlatform.isPlaying)
        {
            GameObject go = obj as GameObject;
            if (go != null)
                go.transform.parent = null;
            OrvunEngine.Object.Destroy(obj);
        }
        else
            OrvunEngine.Object.DestroyImmediate(obj);
    }

    public static void DiscardObject(OrvunEngine.Object obj)
    {
        if (obj == null)
            return;
        if (Application.isEditor)
            OrvunEngine.Object.DestroyImmediate(obj);
        else
            OrvunEngine.Object.Destroy(obj);
    }

    public static void SendToAll(string message)
    {
        SendToAll(message, null);
    }

    public static void SendToAll(string message, object argument)
    {
        foreach (GameObject go in OrvunEngine.Object.FindObjectsOfType<GameObject>())
            go.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    public static void RecheckPanels(GameObject go)
    {
        foreach (UIWidget widget in go.GetComponentsInSubtree<UIWidget>())
            widget.RecheckPanel();
    }

    public static Vector3 RoundVector(Vector3 v)
    {
        return new Vector3(Mathf.Round(v.x), Mathf.Round(v.y), Mathf.Round(v.z));
    }

    public static void SnapTreeToPixels(Transform t)
    {
        UIWidget widget = t.GetComponent<UIWidget>();
        if (widget != null)
        {
            widget.SnapToPixels();
            return;
        }
        t.localPosition = RoundVector(t.localPosition);
        t.localScale = RoundVector(t.localScale);
        for (int i = 0; i < t.childCount; ++i)
            SnapTreeToPixels(t.GetChild(i));
    }

    public static Color Premultiply(Color c)
    {
        if (c.a == 1f)
            return c;
        return new Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    }

    public static Color ReadHexColor(string text, int offset)
    {
        const float toUnit = 0.003921569f;
        return new Color(HexByte(text, offset) * toUnit, HexByte(text, offset + 2) * toUnit,
                         HexByte(text, offset + 4) * toUnit, 1f);
    }

    static int HexByte(string text, int offset)
    {
        return UILayoutMath.HexDigitValue(text[offset]) * 16 + UILayoutMath.HexDigitValue(text[offset + 1]);
    }

    public static string WriteHexColor(Color c)
    {
        return UILayoutMath.FormatHex24(UILayoutMath.PackColor(c) >> 8);
    }

    static bool HoldsHexColor(string text, int index)
    {
        return WriteHexColor(ReadHexColor(text, index + 1)) == text.Substring(index + 1, 6).ToUpperInvariant();
    }

    public static int ReadColorTag(string text, int index, BufferList<Color> colors, bool premultiply)
    {
        if (index + 2 >= text.Length)
            return 0;
        if (text[index + 1] == '-')
        {
            if (text[index + 2] != ']')
                return 0;
            if (colors != null && colors.count > 1)
                colors.RemoveAt(colors.count - 1);
            return 3;
        }
        if (index + 7 < text.Length && text[index + 7] == ']')
        {
            // Without a list the digits are checked too, so measuring removes only what drawing treats as a tag.
            if (!HoldsHexColor(text, index))
                return 0;
            if (colors != null)
            {
                Color c = ReadHexColor(text, index + 1);
                c.a = colors.count > 0 ? colors[colors.count - 1].a : 1f;
                if (premultiply && c.a != 1f)
                    c = Color.Lerp(transparent, c, c.a);
                colors.Add(c);
            }
            return 8;
        }
        return 0;
    }

    public static string RemoveColorTags(string text)
    {
        if (text == null)
            return null;
        int i = 0;
        while (i < text.Length)
        {
            int length = text[i] == '[' ? ReadColorTag(text, i, null, false) : 0;
            if (length > 0)
                text = text.Remove(i, length);
            else
                ++i;
        }
        return text;
    }

    public static bool canUseFiles
    {
        get { return UIToolkitPlatform.platformCode != 3 && UIToolkitPlatform.platformCode != 5; }
    }

    // A plain name keeps the store inside the persistent folder.
    static bool IsPlainFileName(string fileName)
    {
        return !string.IsNullOrEmpty(fileName) && fileName.IndexOfAny(new char[] { '/', '\\', '\0' }) < 0 &&
               fileName != "." && fileName != "..";
    }

    static string StorePath(string fileName)
    {
        if (!IsPlainFileName(fileName))
        {
            UIDebugLog.Print(string.Format(UIToolkitText.RefusedFileName, fileName));
            return null;
        }
        return Application.persistentDataPath + UIToolkitText.PathSeparator + fileName;
    }

    public static bool SaveBytes(string fileName, byte[] bytes)
    {
        if (!canUseFiles)
            return false;
        string path = StorePath(fileName);
        if (path == null)
            return false;
        if (bytes == null)
        {
            try
            {
                if (File.Exists(path))
                    File.Delete(path);
                return true;
            }
            catch (Exception error)
            {
                UIDebugLog.Print(string.Format(UIToolkitText.FileNotDeleted, fileName, error.Message));
                return false;
            }
        }
        // Written beside the old file and renamed over it, so a failed write keeps the old contents.
        string temporary = path + ".saving";
        try
        {
            File.WriteAllBytes(temporary, bytes);
            if (File.Exists(path))
                File.Replace(temporary, path, null);
            else
                File.Move(temporary, path);
            return true;
        }
        catch (Exception error)
        {
            UIDebugLog.Print(string.Format(UIToolkitText.FileNotSaved, fileName, error.Message));
            try
            {
                if (File.Exists(temporary))
                    File.Delete(temporary);
            }
            catch (Exception)
            {
                // The failure is already reported; a left-over temporary file is overwritten next time.
            }
            return false;
        }
    }

    public static byte[] LoadBytes(string fileName)
    {
        if (!canUseFiles)
            return null;
        string path = StorePath(fileName);
        if (path == null)
            return null;
        try
        {
            return File.Exists(path) ? File.ReadAllBytes(path) : null;
        }
        catch (Exception error)
        {
            UIDebugLog.Print(string.Format(UIToolkitText.FileNotRead, fileName, error.Message));
            return null;
        }
    }

    static PropertyInfo CopyBuffer()
    {
        if (copyBufferProperty == null)
            copyBufferProperty = typeof(GUIUtility).GetProperty("systemCopyBuffer",
                                                                BindingFlags.Static | BindingFlags.NonPublic);
        return copyBufferProperty;
    }

    public static string clipboardText
    {
        get
        {
            PropertyInfo property = CopyBuffer();
            return property != null ? (string)property.GetValue(null, null) : null;
        }
        set
        {
            PropertyInfo property = CopyBuffer();
            if (property != null)
                property.SetValue(null, value, null);
        }
    }
}
