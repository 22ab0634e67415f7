using OrvunEngine;
using OrvunEngineTests;
using OrvunGame.Popups;

namespace OrvunGameTests
{
// The wait indicator's prefab comes with the toolkit's widgets: an object of its name stands for
// it, made again as soon as a busy request's end took it away, until Stop.
public sealed class WaitIndicatorStandIn : MonoBehaviour
{
    static bool s_Keep;

    public static void Show()
    {
        s_Keep = true;
        SceneNatives.AddScript(new GameObject(PopupUtil.WaitIndicatorName), typeof(WaitIndicatorStandIn));
    }

    public static void Stop() { s_Keep = false; }

    void OnDestroy()
    {
        if (s_Keep)
            Show();
    }
}
}
