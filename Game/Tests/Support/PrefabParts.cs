using OrvunEngine;
using OrvunEngine.Testing;
using OrvunGame.Access;

namespace OrvunGameTests
{
// What a prefab's named part shows, wherever it lies below the root.
static class PrefabParts
{
    public static string Label(GameObject root, string name)
    {
        GameObject child = PanelAccess.FindDescendant(root, name);
        Assert.IsTrue(child != null && child.GetComponent<UITextBlock>() != null, name + " is a label");
        return child.GetComponent<UITextBlock>().text;
    }

    public static string Sprite(GameObject root, string name)
    {
        GameObject child = PanelAccess.FindDescendant(root, name);
        Assert.IsTrue(child != null && child.GetComponent<UIAtlasImage>() != null, name + " is an image");
        return child.GetComponent<UIAtlasImage>().spriteLabel;
    }
}
}
