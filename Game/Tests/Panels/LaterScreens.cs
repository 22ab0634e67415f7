using System.Collections.Generic;
using OrvunEngine;

// Stand-ins for the screens later issues build, under the class names the rows reach them by:
// each records what the rows asked of it.
namespace OrvunGameTests.LaterScreens
{
public class MusicDetailPanel : MonoBehaviour
{
    public int musicId;
    public readonly List<string> calls = new List<string>();
    public void SetDetail(string text) { calls.Add("detail " + text); }
    public void SetSecondStat(string text) { calls.Add("second " + text); }
    public void SetThirdStat(string text) { calls.Add("third " + text); }
    public void SetTitle(string text) { calls.Add("title " + text); }
    public void SetFirstStat(string text) { calls.Add("first " + text); }
    public void SetGroup(string text) { calls.Add("group " + text); }
}

public class SelectionScreen : MonoBehaviour
{
    public readonly List<int> selected = new List<int>();
    public void OnSelect(int entryId) { selected.Add(entryId); }
}
}
