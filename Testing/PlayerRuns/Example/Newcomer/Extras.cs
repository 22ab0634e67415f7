using OrvunEngine;

namespace Newcomer
{
// What a newcomer adds to Hello first: a sprite made from the game's texture, a primitive and a
// GUI box.
public class Extras : MonoBehaviour
{
    public Texture2D badge;

    void Start()
    {
        GameObject sprite = new GameObject("Badge");
        sprite.transform.position = new Vector3(-0.9f, 1.75f, 0);
        SpriteRenderer renderer = sprite.AddComponent<SpriteRenderer>();
        renderer.sprite = Sprite.Create(badge, new Rect(0, 0, 2, 2), new Vector2(0.5f, 0.5f), 4, 0, SpriteMeshType.FullRect);
        // The built-in sphere in the game's "Diffuse".
        GameObject ball = GameObject.CreatePrimitive(PrimitiveType.Sphere);
        ball.transform.position = new Vector3(0.55f, -0.6f, -1.5f);
        ball.transform.localScale = new Vector3(0.6f, 0.6f, 0.6f);
    }

    void OnGUI()
    {
        GUI.Box(new Rect(10, 10, 150, 60), "Menu");
    }
}
}
