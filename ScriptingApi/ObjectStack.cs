using System.Collections;

namespace OrvunEngine
{
// The layout code's stack of objects.
public class ObjectStack : Stack
{
    public ObjectStack()
    {
    }
}
}
