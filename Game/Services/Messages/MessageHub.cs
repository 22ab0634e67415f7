using System.Collections;
using OrvunEngine;

namespace OrvunGame.Messages
{
// The process's publish/subscribe hub: components register under a message name and every post of
// that name reaches them through SendMessage, method name = message name. It lives on an object of
// its own that survives level loads. Main thread only; delivery is synchronous.
public class MessageHub : MonoBehaviour
{
    const string kObjectName = "MessageHub";
    static MessageHub s_Instance;

    Hashtable observers = new Hashtable();

    public static MessageHub Instance
    {
        get
        {
            if (s_Instance == null)
            {
                GameObject holder = new GameObject(kObjectName);
                s_Instance = holder.AddComponent<MessageHub>();
                Object.DontDestroyOnLoad(holder);
            }
            return s_Instance;
        }
    }

    public void AddObserver(Component observer, string name)
    {
        if (string.IsNullOrEmpty(name))
        {
            Debug.Log("MessageHub: an observer was added without a message name.");
            return;
        }
        if (!observers.ContainsKey(name))
            observers[name] = new ArrayList();
        ArrayList list = (ArrayList)observers[name];
        if (!list.Contains(observer))
            list.Add(observer);
    }

    // The sender does not narrow what the observer receives.
    public void AddObserver(Component observer, string name, Component sender)
    {
        AddObserver(observer, name);
    }

    public void RemoveObserver(Component observer, string name)
    {
        ArrayList list = name != null ? (ArrayList)observers[name] : null;
        if (list == null)
            return;
        if (list.Contains(observer))
            list.Remove(observer);
        if (list.Count == 0)
            observers.Remove(name);
    }

    public void Post(Component sender, string name)
    {
        Post(new Message(sender, name));
    }

    public void Post(Component sender, string name, object data)
    {
        Post(new Message(sender, name, data));
    }

    public void Post(Message message)
    {
        if (string.IsNullOrEmpty(message.name))
        {
            Debug.Log("MessageHub: a message without a name was posted.");
            return;
        }
        ArrayList list = (ArrayList)observers[message.name];
        if (list == null)
        {
            Debug.Log("MessageHub: nobody observes the message " + message.name + ".");
            return;
        }
        ArrayList destroyed = new ArrayList();
        // A receiver may add or remove observers: the list is walked as it was.
        foreach (Component observer in list.ToArray())
        {
            if (observer == null)
                destroyed.Add(observer);
            else
                observer.SendMessage(message.name, message, SendMessageOptions.DontRequireReceiver);
        }
        // By reference: a destroyed component compares equal to null and to other destroyed ones.
        foreach (object observer in destroyed)
        {
            for (int i = list.Count - 1; i >= 0; --i)
                if (ReferenceEquals(list[i], observer))
                    list.RemoveAt(i);
        }
    }
}
}
