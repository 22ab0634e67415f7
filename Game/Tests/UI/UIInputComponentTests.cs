using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

// Records every input message it receives, with its argument.
public class UIMessageProbe : MonoBehaviour
{
    public List<string> received = new List<string>();

    void OnHover(bool over) { received.Add("OnHover " + over); }
    void OnPress(bool pressed) { received.Add("OnPress " + pressed); }
    void OnClick() { received.Add("OnClick"); }
    void OnDoubleClick() { received.Add("OnDoubleClick"); }
    void OnSelect(bool selected) { received.Add("OnSelect " + selected); }
    void OnDrag(Vector2 delta) { received.Add("OnDrag " + delta.x + " " + delta.y); }
    void OnDrop(GameObject dropped) { received.Add("OnDrop " + dropped.name); }
    void OnInput(string text) { received.Add("OnInput " + text); }
    void OnSubmit() { received.Add("OnSubmit"); }
    void OnScroll(float delta) { received.Add("OnScroll " + delta); }
}

namespace OrvunGameUiTests
{
public class UIInputComponentTests
{
    struct ForwardCase
    {
        public Action<UIEventForwarder> enable;
        public string expected;
    }

    // Every message the event camera sends, and the text field's submit, with an argument each takes.
    static void SendAll(GameObject go, GameObject dropped)
    {
        go.SendMessage("OnHover", true, SendMessageOptions.DontRequireReceiver);
        go.SendMessage("OnPress", false, SendMessageOptions.DontRequireReceiver);
        go.SendMessage("OnClick", null, SendMessageOptions.DontRequireReceiver);
        go.SendMessage("OnDoubleClick", null, SendMessageOptions.DontRequireReceiver);
        go.SendMessage("OnSelect", true, SendMessageOptions.DontRequireReceiver);
        go.SendMessage("OnDrag", new Vector2(3.5f, -2f), SendMessageOptions.DontRequireReceiver);
        go.SendMessage("OnDrop", dropped, SendMessageOptions.DontRequireReceiver);
        go.SendMessage("OnInput", "ab", SendMessageOptions.DontRequireReceiver);
        go.SendMessage("OnSubmit", null, SendMessageOptions.DontRequireReceiver);
        go.SendMessage("OnScroll", 0.25f, SendMessageOptions.DontRequireReceiver);
    }

    [Test]
    public void EachForwardingFlagPassesItsMessageAloneUnchanged()
    {
        ForwardCase[] cases = {
            new ForwardCase { enable = f => f.passHover = true, expected = "OnHover True" },
            new ForwardCase { enable = f => f.passPress = true, expected = "OnPress False" },
            new ForwardCase { enable = f => f.passClick = true, expected = "OnClick" },
            new ForwardCase { enable = f => f.passDoubleClick = true, expected = "OnDoubleClick" },
            new ForwardCase { enable = f => f.passSelect = true, expected = "OnSelect True" },
            new ForwardCase { enable = f => f.passDrag = true, expected = "OnDrag 3.5 -2" },
            new ForwardCase { enable = f => f.passDrop = true, expected = "OnDrop Dropped" },
            new ForwardCase { enable = f => f.passInput = true, expected = "OnInput ab" },
            new ForwardCase { enable = f => f.passSubmit = true, expected = "OnSubmit" },
            new ForwardCase { enable = f => f.passScroll = true, expected = "OnScroll 0.25" },
        };
        GameObject dropped = new GameObject("Dropped");
        foreach (ForwardCase c in cases)
        {
            UIMessageProbe receiver = new GameObject("Receiver").AddComponent<UIMessageProbe>();
            UIEventForwarder forwarder = new GameObject("Source").AddComponent<UIEventForwarder>();
            forwarder.receiver = receiver.gameObject;
            c.enable(forwarder);
            SendAll(forwarder.gameObject, dropped);
            Assert.AreEqual(c.expected, string.Join(" | ", receiver.received.ToArray()), "forwarded for " + c.expected);
        }
    }

    [Test]
    public void WithoutAReceiverNothingIsForwarded()
    {
        UIEventForwarder forwarder = new GameObject("Source").AddComponent<UIEventForwarder>();
        forwarder.passClick = forwarder.passDrag = true;
        Natives.BeginLogCapture();
        SendAll(forwarder.gameObject, forwarder.gameObject);
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(0, logged.Length, "nothing logged");
    }

    // A button object with a box collider and an image child on an atlas of the four state sprites.
    static UISpriteButton NewButton(out UIAtlasImage image)
    {
        UISpriteAtlas atlas = UILayout.AtlasOf("idle", "hover", "press", "off");
        GameObject go = new GameObject("Button");
        go.SetActive(false);
        go.AddComponent<BoxCollider>();
        image = UIHelper.CreateChild<UIAtlasImage>(go);
        image.atlas = atlas;
        UISpriteButton button = go.AddComponent<UISpriteButton>();
        button.idleSprite = "idle";
        button.hoverSprite = "hover";
        button.pressSprite = "press";
        button.offSprite = "off";
        go.SetActive(true);
        return button;
    }

    [Test]
    public void TheSpriteButtonShowsItsStates()
    {
        UIAtlasImage image;
        UISpriteButton button = NewButton(out image);
        GameObject go = button.gameObject;
        Assert.IsTrue(button.image == image, "the image of its subtree, found when it woke");
        Assert.AreEqual("idle", image.spriteLabel, "idle once enabled");
        UICamera.SetHovered(go, true);
        Assert.AreEqual("hover", image.spriteLabel, "hovered");
        go.SendMessage("OnPress", true);
        Assert.AreEqual("press", image.spriteLabel, "pressed");
        go.SendMessage("OnPress", false);
        Assert.AreEqual("hover", image.spriteLabel, "released while hovered");
        UICamera.SetHovered(go, false);
        Assert.AreEqual("idle", image.spriteLabel, "no longer hovered");
        go.SendMessage("OnPress", true);
        go.SendMessage("OnPress", false);
        Assert.AreEqual("idle", image.spriteLabel, "released elsewhere");
        Assert.AreEqual(8f, image.transform.localScale.x, "snapped to the sprite's pixels");
    }

    [Test]
    public void ADisabledSpriteButtonShowsOffAndIgnoresHover()
    {
        UIAtlasImage image;
        UISpriteButton button = NewButton(out image);
        GameObject go = button.gameObject;
        button.isEnabled = false;
        Assert.IsTrue(!go.GetComponent<Collider>().enabled, "the collider is turned off");
        Assert.IsTrue(!button.isEnabled, "not enabled");
        Assert.AreEqual("off", image.spriteLabel, "off at once");
        go.SendMessage("OnHover", true);
        Assert.AreEqual("off", image.spriteLabel, "hover changes nothing");
        button.isEnabled = true;
        Assert.AreEqual("idle", image.spriteLabel, "idle again");
        OrvunEngine.Object.DestroyImmediate(go.GetComponent<Collider>());
        Assert.IsTrue(!button.isEnabled, "without a collider it is never enabled");
    }

    struct FilterCase
    {
        public UIInputFilter.Rule rule;
        public string text;
        public char typed;
        public char result;

        public FilterCase(UIInputFilter.Rule rule, string text, char typed, char result)
        {
            this.rule = rule;
            this.text = text;
            this.typed = typed;
            this.result = result;
        }
    }

    static string Describe(FilterCase c)
    {
        return c.rule + " after \"" + c.text + "\" typing U+" + ((int)c.typed).ToString("X4");
    }

    [Test]
    public void EachRuleAcceptsConvertsOrRefuses()
    {
        const UIInputFilter.Rule Integer = UIInputFilter.Rule.Integer;
        const UIInputFilter.Rule Decimal = UIInputFilter.Rule.Decimal;
        const UIInputFilter.Rule Letters = UIInputFilter.Rule.LettersDigits;
        const UIInputFilter.Rule Login = UIInputFilter.Rule.Login;
        const UIInputFilter.Rule Name = UIInputFilter.Rule.PersonName;
        const UIInputFilter.Rule Safe = UIInputFilter.Rule.SafeText;
        const UIInputFilter.Rule Off = UIInputFilter.Rule.Off;
        FilterCase[] cases = {
            new FilterCase(Integer, "", '-', '-'), new FilterCase(Integer, "1", '-', '\0'),
            new FilterCase(Integer, "-", '7', '7'), new FilterCase(Integer, "", '+', '\0'),
            new FilterCase(Integer, "", '.', '\0'), new FilterCase(Integer, "", 'a', '\0'),
            new FilterCase(Decimal, "", '-', '-'), new FilterCase(Decimal, "2", '-', '\0'),
            new FilterCase(Decimal, "", '.', '.'), new FilterCase(Decimal, "-1", '.', '.'),
            new FilterCase(Decimal, "1.5", '.', '\0'), new FilterCase(Decimal, ".", '5', '5'),
            new FilterCase(Decimal, "", 'e', '\0'),
            new FilterCase(Letters, "", 'Q', 'Q'), new FilterCase(Letters, "", 'q', 'q'),
            new FilterCase(Letters, "", '0', '0'), new FilterCase(Letters, "a", ' ', '\0'),
            new FilterCase(Letters, "", '_', '\0'), new FilterCase(Letters, "", '\u00E9', '\0'),
            new FilterCase(Login, "", 'A', 'a'), new FilterCase(Login, "x", 'Z', 'z'),
            new FilterCase(Login, "", 'm', 'm'), new FilterCase(Login, "", '9', '9'),
            new FilterCase(Login, "", '.', '\0'), new FilterCase(Login, "", '@', '\0'),
            new FilterCase(Name, "", 'j', 'J'), new FilterCase(Name, "J", 'O', 'o'),
            new FilterCase(Name, "John ", 'O', 'O'), new FilterCase(Name, "John O'", 'N', 'N'),
            new FilterCase(Name, "John O'neil", '\'', '\0'), new FilterCase(Name, "John ", ' ', '\0'),
            new FilterCase(Name, "John ", '\'', '\0'), new FilterCase(Name, "O'", ' ', '\0'),
            new FilterCase(Name, "", '-', '\0'), new FilterCase(Name, "", '1', '\0'),
            new FilterCase(Safe, "", '\u4E00', '\u4E00'), new FilterCase(Safe, "", '\u9FA5', '\u9FA5'),
            new FilterCase(Safe, "", ' ', ' '), new FilterCase(Safe, "", '!', '!'), new FilterCase(Safe, "", '?', '?'),
            new FilterCase(Safe, "", ',', ','), new FilterCase(Safe, "", '-', '-'), new FilterCase(Safe, "", 'x', 'x'),
            new FilterCase(Safe, "", '5', '5'), new FilterCase(Safe, "", '"', '\0'), new FilterCase(Safe, "", '\'', '\0'),
            new FilterCase(Safe, "", '[', '\0'), new FilterCase(Safe, "", ']', '\0'), new FilterCase(Safe, "", '|', '\0'),
            new FilterCase((UIInputFilter.Rule)7, "", 'a', '\0'), new FilterCase((UIInputFilter.Rule)7, "", '1', '\0'),
            new FilterCase(Off, "", '"', '"'), new FilterCase(Off, "x", '\u4E00', '\u4E00'),
        };
        UIInputFilter filter = new GameObject("Field").AddComponent<UIInputFilter>();
        foreach (FilterCase c in cases)
        {
            filter.rule = c.rule;
            Assert.AreEqual((int)c.result, (int)filter.Filter(c.text, c.typed), Describe(c));
        }
        filter.rule = Integer;
        filter.enabled = false;
        Assert.AreEqual((int)'a', (int)filter.Filter("", 'a'), "a disabled filter accepts");
    }

    // Whatever came before, a rule keeps the character, gives its case partner or refuses it.
    [Test]
    public void EveryRuleAnswersWithTheCharacterItsCasePartnerOrNothing()
    {
        UIInputFilter filter = new GameObject("Field").AddComponent<UIInputFilter>();
        string[] before = { "", "a", "-", "1.5", "John O'", "John ", "\u4E00" };
        string wrong = "";
        int answered = 0;
        for (int rule = 0; rule <= 7; ++rule)
        {
            filter.rule = (UIInputFilter.Rule)rule;
            foreach (string text in before)
                for (int code = 0; code <= char.MaxValue; ++code)
                {
                    char typed = (char)code;
                    char result = filter.Filter(text, typed);
                    answered += result == '\0' ? 0 : 1;
                    if (result != typed && result != '\0' && result != char.ToUpperInvariant(typed) &&
                        result != char.ToLowerInvariant(typed) && wrong.Length == 0)
                        wrong = Describe(new FilterCase(filter.rule, text, typed, result)) + " gave U+" +
                                ((int)result).ToString("X4");
                }
        }
        Assert.AreEqual("", wrong, "the first answer that is none of the three");
        Assert.IsTrue(answered > 0, "some characters pass");
    }

    // Typed one character at a time, as a text field asks: each result is appended, a refusal not.
    static string TypeThrough(UIInputFilter filter, string typed)
    {
        string text = "";
        foreach (char ch in typed)
        {
            char result = filter.Filter(text, ch);
            if (result != '\0')
                text += result;
        }
        return text;
    }

    [Test]
    public void PersonNamesAreCapitalisedAsTheyAreTyped()
    {
        UIInputFilter filter = new GameObject("Name").AddComponent<UIInputFilter>();
        filter.rule = UIInputFilter.Rule.PersonName;
        string[,] cases = { { "john o'neil", "John O'neil" }, { "john  o''neil", "John O'neil" },
                            { "JOHN O'NEIL", "John O'Neil" }, { "ann-marie", "Annmarie" } };
        for (int i = 0; i < cases.GetLength(0); ++i)
            Assert.AreEqual(cases[i, 1], TypeThrough(filter, cases[i, 0]), cases[i, 0]);
        filter.rule = UIInputFilter.Rule.Login;
        Assert.AreEqual("johnoneil", TypeThrough(filter, "John O'Neil"), "a login");
    }
}
}
