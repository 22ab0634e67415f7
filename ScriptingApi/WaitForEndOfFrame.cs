namespace OrvunEngine
{
public class WaitForEndOfFrame
{
}
}
