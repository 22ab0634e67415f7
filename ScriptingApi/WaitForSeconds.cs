namespace OrvunEngine
{
public class WaitForSeconds
{
}
}
