using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Chat;

namespace OrvunGame.ChatFlow
{
// The lobby's public chat as a scrolling list of rows, oldest first; rebuilt on the frame after it
// is told the list changed.
public class ChatWindow : MonoBehaviour
{
    public const string PrefabName = "ChatWindow";
    public const string CloseButtonName = "ChatCloseButton";
    public const string SpeakButtonName = "ChatSpeakButton";
    public const string ContentName = "ChatContent";
    public const string ScrollBarName = "ChatScrollBar";
    public const string RowPrefabName = "ChatItem";

    public static ChatWindow instance;

    public GameObject content;
    public GameObject inputPanel;
    public bool dirty;

    void Awake() { instance = this; }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        dirty = true;
        PanelAccess.BindHandler(PanelAccess.FindDescendant(gameObject, CloseButtonName), Close);
        PanelAccess.BindHandler(PanelAccess.FindDescendant(gameObject, SpeakButtonName), OpenInput);
        content = PanelAccess.FindDescendant(gameObject, ContentName);
        if (content == null)
            throw new NullReferenceException(ContentName);
    }

    void Update()
    {
        if (!dirty)
            return;
        dirty = false;
        while (content.transform.childCount > 0)
        {
            Transform first = content.transform.GetChild(0);
            first.parent = null;
            UIHelper.DestroyObject(first.gameObject);
        }
        GameObject rowPrefab = Resources.Load(RowPrefabName, typeof(GameObject)) as GameObject;
        if (MessageStore.instance != null)
            foreach (ChatMessage message in MessageStore.instance.shared)
                UIHelper.CreateChild(content, rowPrefab).GetComponent<ChatItem>().Setup(message);
        UIGridLayout layout = content.GetComponent<UIGridLayout>();
        if (layout != null)
            layout.ArrangeChildren();
        GameObject bar = PanelAccess.FindDescendant(gameObject, ScrollBarName);
        UIScrollBar scroll = bar != null ? bar.GetComponent<UIScrollBar>() : null;
        if (scroll != null)
            scroll.value = 1f;
    }

    public void SetDirty() { dirty = true; }

    public void Close(GameObject button)
    {
        if (ChatTicker.instance == null)
            ChatTicker.Open();
        UIHelper.DestroyObject(gameObject);
    }

    public void OpenInput(GameObject button) { inputPanel = ChatInput.Show(this, inputPanel); }

    public static void Open()
    {
        GameObject copy = (GameObject)Instantiate(Resources.Load(PrefabName, typeof(GameObject)));
        copy.AddComponent<ChatWindow>();
        copy.name = PrefabName;
        Resources.UnloadUnusedAssets();
    }

    // A new message shows in the open form.
    public static void MarkNewMessage()
    {
        if (instance != null)
            instance.SetDirty();
        else if (ChatTicker.instance != null)
            ChatTicker.instance.SetDirty();
    }
}
}
