using System;
using System.Runtime.InteropServices;
using OrvunEngine;

namespace PluginGame
{
// The game's plug-ins as its scripts declare them.
static class Plugins
{
    [DllImport("__Internal")] public static extern void showMiniWebView(string url);
    [DllImport("__Internal")] public static extern void setServerIPURL(string url, string pid);
    [DllImport("__Internal")] public static extern void showAlertBox(string message, string obj, string method);
    [DllImport("__Internal")] public static extern void showConfirmBox(string message, string obj, string method);
    [DllImport("__Internal")] public static extern void getLocation(string obj, string method);

    // The loopback server the test started.
    public static string Server { get { return Environment.GetEnvironmentVariable("ORVUN_PLUGIN_SERVER"); } }
}

// Prints each answer a plug-in sends it, on a line starting "answer:".
public class Answers : MonoBehaviour
{
    protected int m_Count;

    protected void Print(string method, string text)
    {
        ++m_Count;
        Debug.Log("answer: " + gameObject.name + " " + method + " " + text);
    }

    void OnAnswer(string text) { Answered(text); }

    protected virtual void Answered(string text) { Print("OnAnswer", text); }
}

// After the first login, opens the login page again.
public class LoginAnswers : Answers
{
    void LoginByDravena(string text)
    {
        Print("LoginByDravena", text);
        if (m_Count == 1)
            Plugins.showMiniWebView(Plugins.Server + "/login");
    }
}

// After the two requests' answers, asks once more.
public class LocationAnswers : Answers
{
    protected override void Answered(string text)
    {
        Print("OnAnswer", text);
        if (m_Count == 2)
            Plugins.getLocation("Second", "OnAnswer");
    }
}

// Calls the plug-ins at the start, and changes the player id each time the game comes back.
public class PluginCaller : MonoBehaviour
{
    int m_Resumes;

    void Start()
    {
        Plugins.showConfirmBox("Thoát?", "Dialogs", "OnAnswer");
        Plugins.showConfirmBox("Again?", "Dialogs", "OnAnswer");
        Plugins.showAlertBox("Done", "Dialogs", "OnAnswer");
        Plugins.showMiniWebView(Plugins.Server + "/login");
        Plugins.setServerIPURL(Plugins.Server, "7");
        Plugins.getLocation("First", "OnAnswer");
        Plugins.getLocation("Second", "OnAnswer");
    }

    void OnApplicationPause(bool paused)
    {
        Debug.Log("answer: Caller " + (paused ? "paused" : "resumed"));
        if (paused)
            return;
        switch (++m_Resumes)
        {
        case 1: Plugins.setServerIPURL(Plugins.Server, "42ab"); break;
        case 2: Plugins.setServerIPURL(Plugins.Server, ""); break;
        case 3: Plugins.setServerIPURL(Plugins.Server + "/stall/0", "7"); break;
        }
    }
}
}
