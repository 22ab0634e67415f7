using OrvunEngine;

namespace OrvunGame.Messages
{
// A named message posted through the hub; its observers receive it as their method's argument.
public class Message
{
    public Component sender;
    public string name;
    public object data;

    public Message(Component sender, string name) : this(sender, name, null) {}

    public Message(Component sender, string name, object data)
    {
        this.sender = sender;
        this.name = name;
        this.data = data;
    }
}
}
