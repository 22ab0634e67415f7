namespace OrvunEngine
{
internal class SendMouseEvents
{
    // Looked up by name when scripting starts; mouse events to scripts give it its work.
    static void DoSendMouseEvents(int mouseUsed, int skipTextureCameras)
    {
    }
}
}
