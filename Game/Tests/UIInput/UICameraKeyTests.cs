using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// The event camera's selection, typed text, keys and controller on the platform runner, fed
// through the host as a shell's keyboard, wheel and game controller would feed the input manager.
public class UICameraKeyTests
{
    // One frame's input: "+Key" goes down, "-Key" goes up, "'text" is typed, "wheel=n" turns the
    // wheel, "stick=x;y" holds the controller's left stick and "pause" presses its pause button
    // (joystick button 0).
    static void Feed(string input)
    {
        foreach (string item in input.Split(new char[] { ' ' }, StringSplitOptions.RemoveEmptyEntries))
        {
            if (item[0] == '+' || item[0] == '-')
                InputNatives.Key((int)Enum.Parse(typeof(KeyCode), item.Substring(1)), item[0] == '+');
            else if (item[0] == '\'')
                InputNatives.Type(item.Substring(1));
            else if (item.StartsWith("wheel="))
                InputNatives.Wheel(float.Parse(item.Substring(6)));
            else if (item.StartsWith("stick="))
            {
                string[] xy = item.Substring(6).Split(';');
                InputNatives.Gamepad(float.Parse(xy[0]), float.Parse(xy[1]));
            }
            else if (item == "pause")
                InputNatives.PressPause();
            else
                throw new ArgumentException("no such input: " + item);
        }
    }

    struct Step
    {
        public string input;
        public float time;
        public string expected;
        public Step(string input, float time, string expected)
        {
            this.input = input;
            this.time = time;
            this.expected = expected;
        }
    }

    // The steps' times count from the given start.
    static void Play(string what, Step[] steps, float start = 0f)
    {
        for (int i = 0; i < steps.Length; ++i)
        {
            Feed(steps[i].input);
            Assert.AreEqual(steps[i].expected, UICameraEventTests.Frame(start + steps[i].time),
                            what + ", step " + i + " \"" + steps[i].input + "\" at " + steps[i].time + " s");
        }
    }

    // The controller's stick gives axis values past the dead zone of 0.19: these reach 0.8 and 0.7.
    const string kStickAt08 = "0.838";
    const string kStickAt07 = "0.757";

    // A desktop and the editor: the letters and arrows step, tab and the back keys go to the
    // selection, typed text with the delete character goes to it, the submit key clicks it, and
    // a back key clears the selection before any key message.
    [Test]
    public void TheKeyboardStepsTypesSubmitsAndTheBackKeyDeselectsOnADesktopAndTheEditor()
    {
        foreach (int platform in new int[] { 2, 7 })
        {
            GameObject a, b;
            UICamera camera = UICameraEventTests.TwoBoxes(platform, out a, out b);
            Assert.IsTrue(camera.acceptMouse && camera.acceptKeyboard && camera.acceptGamepad,
                          "platform " + platform + " takes the mouse, keys and controller");
            UICamera.selection = a;
            Assert.AreEqual("OnHover(A,True) OnSelect(A,True)", UIMessageRecorder.Take(),
                            "the highlight comes before the select message");
            // The clicks' times are kept across cameras: the second run starts later.
            Play("platform " + platform, new Step[] {
                new Step("+W", 2f, "OnKey(A,UpArrow)"),
                new Step("-W +S", 2.1f, "OnKey(A,DownArrow)"),
                new Step("-S +D", 2.2f, "OnKey(A,RightArrow)"),
                new Step("-D +A", 2.3f, "OnKey(A,LeftArrow)"),
                // A held key steps once; both axes step in one frame, vertical first.
                new Step("", 2.4f, ""),
                new Step("-A +UpArrow +RightArrow", 2.5f, "OnKey(A,UpArrow) OnKey(A,RightArrow)"),
                new Step("-UpArrow -RightArrow +DownArrow", 2.6f, "OnKey(A,DownArrow)"),
                new Step("-DownArrow +LeftArrow", 2.7f, "OnKey(A,LeftArrow)"),
                new Step("-LeftArrow +Tab", 2.8f, "OnKey(A,Tab)"),
                new Step("-Tab 'ab", 2.9f, "OnInput(A,ab)"),
                new Step("+Delete", 3f, "OnInput(A,\\b)"),
                new Step("-Delete 'x +Delete", 3.1f, "OnInput(A,x\\b)"),
                // Down and up between two frames: press, release and click in one frame.
                new Step("-Delete +Return -Return", 4f, "OnPress(A,True) OnPress(A,False) OnClick(A)"),
                new Step("+Return", 4.2f, "OnPress(A,True)"),
                new Step("-Return", 4.3f, "OnPress(A,False) OnClick(A) OnDoubleClick(A)"),
                new Step("+Escape +JoystickButton1", 5f, "OnSelect(A,False) OnHover(A,False)"),
                // Nothing selected: keys and text go nowhere.
                new Step("-Escape -JoystickButton1 +W +Tab 'zz", 5.1f, ""),
                new Step("-W -Tab", 5.2f, ""),
            }, platform == 2 ? 0f : 10f);
            Assert.IsTrue(UICamera.selection == null, "the back key cleared the selection");
            Assert.IsTrue(!UICamera.IsHovered(a), "and its highlight");

            // A selection on a layer that no event camera draws is kept without a message.
            GameObject unseen = UICameraEventTests.Box("Unseen", 12, 600f, 100f, 0f, 10f);
            UICamera.selection = unseen;
            Assert.AreEqual("", UIMessageRecorder.Take(), "no select message for an undrawn layer");
            Assert.IsTrue(UICamera.selection == unseen && !UICamera.IsHovered(unseen), "stored, not highlighted");
            UICameraEventTests.CleanUp(camera, a, b, unseen);
        }
    }

    // Platform code 8: only the select messages, the typed text, the submit keys and the back
    // keys' key messages; the back keys keep the selection.
    [Test]
    public void OnTheDeviceOnlyTextSubmitAndTheBackKeysMessagesReachTheSelection()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(8, out a, out b);
        UICamera.selection = a;
        Assert.AreEqual("OnSelect(A,True)", UIMessageRecorder.Take(), "no highlight without keys or controller");
        Play("platform 8", new Step[] {
            new Step("+W +UpArrow +Tab stick=0;1", 2f, ""),
            new Step("-W -UpArrow -Tab 'ab +Delete", 2.5f, "OnInput(A,ab)"),
            new Step("-Delete +Return", 3f, "OnPress(A,True)"),
            new Step("-Return", 3.1f, "OnPress(A,False) OnClick(A)"),
            // Both back keys in one frame: the key message twice.
            new Step("+Escape +JoystickButton1", 4f, "OnKey(A,Escape) OnKey(A,Escape)"),
            new Step("-Escape -JoystickButton1 wheel=1", 4.1f, ""),
        });
        Assert.IsTrue(UICamera.selection == a, "the back keys keep the selection");
        UICameraEventTests.CleanUp(camera, a, b);
    }

    // Platform code 9, a controller only: the stick steps at once and every 0.25 s while held past
    // 0.75, one axis per step; its pause button submits; the keyboard is not heard.
    [Test]
    public void TheControllersStickStepsOnItsSharedTimerAndItsButtonSubmits()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(9, out a, out b);
        Assert.IsTrue(!camera.acceptMouse && !camera.acceptTouch && !camera.acceptKeyboard && camera.acceptGamepad,
                      "platform 9 takes the controller only");
        UICamera.selection = a;
        Assert.AreEqual("OnHover(A,True) OnSelect(A,True)", UIMessageRecorder.Take(), "highlighted for the controller");

        Feed("stick=0;" + kStickAt07);
        Assert.AreEqual("", UICameraEventTests.Frame(2f), "0.7 does not step");
        Assert.AreNear(0.7f, Input.GetAxis("Vertical"), 1e-3f, "the stick's axis value");
        Feed("stick=0;" + kStickAt08);
        Assert.AreEqual("OnKey(A,UpArrow)", UICameraEventTests.Frame(2.1f), "0.8 steps at once");
        Assert.AreNear(0.8f, Input.GetAxis("Vertical"), 1e-3f, "the stick's axis value");
        Play("platform 9", new Step[] {
            new Step("", 2.2f, ""),
            new Step("", 2.3f, ""),
            new Step("", 2.4f, "OnKey(A,UpArrow)"),
            new Step("", 2.6f, ""),
            new Step("stick=" + kStickAt08 + ";" + kStickAt08, 2.7f, "OnKey(A,UpArrow)"),
            new Step("stick=" + kStickAt08 + ";0", 3f, "OnKey(A,RightArrow)"),
            new Step("stick=0;-" + kStickAt08, 3.3f, "OnKey(A,DownArrow)"),
            new Step("stick=-" + kStickAt08 + ";0", 3.6f, "OnKey(A,LeftArrow)"),
            new Step("stick=0;0 +W +UpArrow +Tab 'ab +Delete", 4f, "OnInput(A,ab)"),
            new Step("-W -UpArrow -Tab -Delete pause", 5f, "OnPress(A,True)"),
            new Step("", 5.1f, "OnPress(A,False) OnClick(A)"),
            new Step("+Escape", 6f, "OnKey(A,Escape)"),
        });
        Assert.IsTrue(UICamera.selection == a, "without the mouse the back key keeps the selection");
        UICameraEventTests.CleanUp(camera, a, b);
    }

    // With a text field selected the letters are its text and only the arrows step.
    [Test]
    public void ATextFieldTakesTheLettersAndLeavesTheArrowsToStep()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(2, out a, out b);
        b.AddComponent<UITextField>();
        foreach (GameObject selected in new GameObject[] { b, a })
        {
            UICamera.selection = selected;
            UIMessageRecorder.Take();
            bool field = selected == b;
            Play(selected.name, new Step[] {
                new Step("'w +W", 2f, "OnInput(" + selected.name + ",w)" + (field ? "" : " OnKey(A,UpArrow)")),
                new Step("-W +UpArrow", 2.1f, "OnKey(" + selected.name + ",UpArrow)"),
                new Step("-UpArrow +D", 2.2f, field ? "" : "OnKey(A,RightArrow)"),
                new Step("-D", 2.3f, ""),
            });
            Assert.AreEqual(field, UICamera.textFieldFocused, selected.name + " focuses a text field");
        }
        UICamera.selection = null;
        UICameraEventTests.Frame(3f);
        Assert.AreEqual(false, UICamera.textFieldFocused, "nothing selected, no text field focused");
        UICameraEventTests.CleanUp(camera, a, b);
    }

    // The mouse's hover object gets the wheel and, with shift held, its tooltip at once; typed text
    // hides the tooltip only when it is not kept on moves.
    [Test]
    public void TheWheelScrollsTheHoveredObjectAndShiftShowsItsTooltipAtOnce()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(2, out a, out b);
        camera.acceptTouch = false;
        UICameraEventTests.Finger(TouchPhase.Began, 450f, 500f);
        Assert.AreEqual("OnPress(B,True)", UICameraEventTests.Frame(2f), "the mouse pressed on B");
        UICameraEventTests.Finger(TouchPhase.Ended, 450f, 500f);
        Assert.AreEqual("OnPress(B,False) OnSelect(B,True) OnClick(B) OnHover(B,True)", UICameraEventTests.Frame(2.1f),
                        "released over B");
        Play("hovering B", new Step[] {
            new Step("wheel=1", 2.2f, "OnScroll(B,0.1)"),
            new Step("wheel=-2", 2.25f, "OnScroll(B,-0.2)"),
            new Step("", 2.3f, ""),
            new Step("+LeftShift", 2.4f, "OnTooltip(B,True)"),
            new Step("-LeftShift", 2.5f, ""),
            new Step("'q", 2.6f, "OnInput(B,q)"),
        });
        Assert.IsTrue(camera.tooltipTarget == b, "the tooltip stays while kept on moves");
        camera.keepTooltipOnMove = false;
        Play("not kept on moves", new Step[] {
            new Step("'r", 2.7f, "OnTooltip(B,False) OnInput(B,r)"),
            new Step("+RightShift", 2.8f, ""),
        });
        UICameraEventTests.CleanUp(camera, a, b);
    }

    // The highlight is counted: the mouse's hover and the keyboard's selection each hold one, and
    // the hover message (false) comes only when both have let go, in either order.
    [Test]
    public void AnObjectHoveredAndSelectedLosesItsHighlightOnlyWhenBothEnd()
    {
        GameObject a, b;
        UICamera camera = UICameraEventTests.TwoBoxes(2, out a, out b);
        camera.acceptTouch = false;
        UICamera.selection = a;
        Assert.AreEqual("OnHover(A,True) OnSelect(A,True)", UIMessageRecorder.Take(), "selected and highlighted");
        UICameraEventTests.Finger(TouchPhase.Began, 150f, 500f);
        Assert.AreEqual("OnPress(A,True)", UICameraEventTests.Frame(2f), "pressed");
        UICameraEventTests.Finger(TouchPhase.Ended, 150f, 500f);
        Assert.AreEqual("OnPress(A,False) OnClick(A)", UICameraEventTests.Frame(2.1f),
                        "the mouse's hover joins the selection's without a second message");

        // The mouse drags off onto B: A keeps the selection's count; B gets one of its own.
        UICameraEventTests.Finger(TouchPhase.Began, 290f, 500f);
        Assert.AreEqual("OnPress(A,True)", UICameraEventTests.Frame(3f), "pressed again");
        UICameraEventTests.Finger(TouchPhase.Moved, 302f, 500f);
        Assert.AreEqual("OnDrag(A,12;0)", UICameraEventTests.Frame(3.1f), "dragged");
        UICameraEventTests.Finger(TouchPhase.Ended, 302f, 500f);
        Assert.AreEqual("OnPress(A,False) OnDrop(B,A) OnHover(B,True)", UICameraEventTests.Frame(3.2f),
                        "the mouse left A, whose selection still holds it");
        Assert.IsTrue(UICamera.IsHovered(a) && UICamera.IsHovered(b), "two highlights at once");
        UICamera.selection = null;
        Assert.AreEqual("OnSelect(A,False) OnHover(A,False)", UIMessageRecorder.Take(), "both of A's holders gone");
        Assert.IsTrue(!UICamera.IsHovered(a) && UICamera.IsHovered(b), "B still highlighted");

        // The other order: the selection ends first, then the mouse leaves.
        UICamera.selection = b;
        Assert.AreEqual("OnSelect(B,True)", UIMessageRecorder.Take(), "the selection joins the mouse's hover on B");
        UICamera.selection = null;
        Assert.AreEqual("OnSelect(B,False)", UIMessageRecorder.Take(), "the mouse still holds B");
        Assert.IsTrue(UICamera.IsHovered(b), "B highlighted by the mouse");
        UICameraEventTests.Finger(TouchPhase.Began, 150f, 500f);
        Assert.AreEqual("OnPress(A,True)", UICameraEventTests.Frame(5f), "pressed on A");
        UICameraEventTests.Finger(TouchPhase.Ended, 150f, 500f);
        Assert.AreEqual("OnHover(B,False) OnPress(A,False) OnSelect(A,True) OnClick(A) OnHover(A,True)",
                        UICameraEventTests.Frame(5.1f), "the mouse left B for A");
        UICameraEventTests.CleanUp(camera, a, b);
    }

    struct PlatformCase
    {
        public int code;
        public bool mouse, touch, keyboard, gamepad;
        public PlatformCase(int code, bool mouse, bool touch, bool keyboard, bool gamepad)
        {
            this.code = code;
            this.mouse = mouse;
            this.touch = touch;
            this.keyboard = keyboard;
            this.gamepad = gamepad;
        }
    }

    [Test]
    public void TheCameraTakesTheInputsOfItsPlatformWhenItWakes()
    {
        PlatformCase[] cases = {
            new PlatformCase(0, true, true, true, true),   new PlatformCase(2, true, true, true, true),
            new PlatformCase(7, true, true, true, true),   new PlatformCase(8, false, true, false, false),
            new PlatformCase(9, false, false, false, true), new PlatformCase(10, false, false, false, true),
            new PlatformCase(11, false, true, true, true),
        };
        foreach (PlatformCase c in cases)
        {
            UICamera camera = UICameraEventTests.PixelEventCamera("Events", c.code, 1f, 1 << UICameraEventTests.kLayer);
            string flags = camera.acceptMouse + " " + camera.acceptTouch + " " + camera.acceptKeyboard + " " +
                           camera.acceptGamepad;
            Assert.AreEqual(c.mouse + " " + c.touch + " " + c.keyboard + " " + c.gamepad, flags, "platform " + c.code);
            Assert.AreEqual(1 << UICameraEventTests.kLayer, camera.eventLayers, "the culling mask as event layers");
            UICameraEventTests.CleanUp(camera);
        }
    }
}
}
