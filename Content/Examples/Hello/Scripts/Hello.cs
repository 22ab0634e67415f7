using OrvunEngine;

namespace Hello
{
// Turns its game object, and plays its game object's sound at every tap.
public class Spinner : MonoBehaviour
{
    public float degreesPerSecond = 45;

    void Start()
    {
        Debug.Log("Hello: the screen is " + Screen.width + " x " + Screen.height + " pixels at frame " +
                  Time.frameCount);
    }

    void Update()
    {
        transform.Rotate(0, degreesPerSecond * Time.deltaTime, 0);
        for (int i = 0; i < Input.touchCount; ++i)
        {
            Touch touch = Input.GetTouch(i);
            if (touch.phase == TouchPhase.Began)
            {
                Debug.Log("Hello: tap at " + touch.position + " in frame " + Time.frameCount);
                GetComponent<AudioSource>().Play();
            }
        }
    }
}
}
