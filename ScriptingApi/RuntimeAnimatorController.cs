namespace OrvunEngine
{
// Any controller asset an animator can play.
public class RuntimeAnimatorController : Object
{
    public RuntimeAnimatorController()
    {
    }
}
}
