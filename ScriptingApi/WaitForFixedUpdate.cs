namespace OrvunEngine
{
public class WaitForFixedUpdate
{
}
}
