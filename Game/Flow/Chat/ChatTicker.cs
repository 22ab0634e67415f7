using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Chat;

namespace OrvunGame.ChatFlow
{
// The lobby's public chat as one line: the newest message, redrawn on the frame after it is told the
// list changed. Until then it keeps its prefab's texts.
public class ChatTicker : MonoBehaviour
{
    public const string PrefabName = "ChatTicker";
    public const string OpenButtonName = "TickerOpenButton";
    public const string NameLabelName = "TickerName";
    public const string TextLabelName = "TickerText";

    public static ChatTicker instance;

    public GameObject inputPanel;
    public GameObject nameLabel;
    public GameObject textLabel;
    public bool dirty;

    void Awake() { instance = this; }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        PanelAccess.BindHandler(PanelAccess.FindDescendant(gameObject, OpenButtonName), OpenChat);
        PanelAccess.BindHandler(PanelAccess.FindDescendant(gameObject, ChatWindow.SpeakButtonName), OpenInput);
        nameLabel = Required(NameLabelName);
        textLabel = Required(TextLabelName);
    }

    GameObject Required(string name)
    {
        GameObject found = PanelAccess.FindDescendant(gameObject, name);
        if (found == null)
            throw new NullReferenceException(name);
        return found;
    }

    void Update()
    {
        if (!dirty)
            return;
        dirty = false;
        MessageStore store = MessageStore.instance;
        if (store == null || store.shared.Count == 0)
            return;
        ChatMessage last = store.shared[store.shared.Count - 1];
        nameLabel.GetComponent<UITextBlock>().text = ChatItem.Header(last);
        textLabel.GetComponent<UITextBlock>().text = ChatMessage.ContentParts(last.content)[2];
    }

    public void SetDirty() { dirty = true; }

    public void OpenChat(GameObject button)
    {
        if (ChatWindow.instance == null)
            ChatWindow.Open();
        UIHelper.DestroyObject(gameObject);
    }

    public void OpenInput(GameObject button) { inputPanel = ChatInput.Show(this, inputPanel); }

    public static void Open()
    {
        GameObject copy = (GameObject)Instantiate(Resources.Load(PrefabName, typeof(GameObject)));
        copy.AddComponent<ChatTicker>();
        copy.name = PrefabName;
        Resources.UnloadUnusedAssets();
    }
}
}
