#pragma once
// The on-screen keyboard and the two editable inputs the shell shows with it: a one-line text
// field and a multi-line text view. Making an input first responder brings the keyboard up
// (keyboard-did-show, then "UIKeyboardDidChangeFrameNotification", both with the end frame);
// resigning takes it down (keyboard-will-hide, then a frame change off the screen). Scenario
// "keyboard" lines and window typing add text to the first responder and press Done or Cancel.
// Frames are in the rendering view's points, origin top left. Main thread only.

#include <functional>
#include <string>

class NotificationCenter;
struct ScenarioEvent;

struct KeyboardRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The notifications' names and the user-info key of the end frame ("x y width height").
constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
std::string FormatKeyboardRect(const KeyboardRect& rect);
// False for a text that is not four numbers.
bool ParseKeyboardRect(const std::string& text, KeyboardRect& rect);

class KeyboardService
{
public:
    struct TextInput
    {
        std::string text;
        // Where typing goes: a byte offset into the text, at a character's first byte; npos, or
        // anything past the text, is its end.
        size_t caret = std::string::npos;
        std::string placeholder;
        int keyboardType = 0;
        int autocorrectionType = 0;
        int keyboardAppearance = 0;
        bool secure = false;
        // 0 default, 9 Done.
        int returnKeyType = 0;
        bool hidden = true;
        // Added to the rendering view.
        bool inView = false;
        KeyboardRect frame;
    };
    // What the shell's toolbar buttons and the field's return key do.
    struct Actions
    {
        std::function<void()> done;
        std::function<void()> cancel;
    };
    // The keyboard's height in points while it is up.
    static constexpr float kKeyboardHeight = 216.0f;

    explicit KeyboardService(NotificationCenter& center) : m_Center(center) {}

    // The rendering view's size in points, where the keyboard comes up from the bottom.
    void SetViewSize(float width, float height);
    float GetViewWidth() const { return m_ViewWidth; }
    float GetViewHeight() const { return m_ViewHeight; }
    void SetActions(Actions actions) { m_Actions = std::move(actions); }

    TextInput& GetTextField() { return m_TextField; }
    TextInput& GetTextView() { return m_TextView; }

    void BecomeFirstResponder(TextInput& input);
    // Nothing when the input is not first responder.
    void ResignFirstResponder(TextInput& input);
    const TextInput* GetFirstResponder() const { return m_FirstResponder; }
    bool IsKeyboardVisible() const { return m_FirstResponder != nullptr; }

    // The first responder's caret moves by whole characters, erased characters leave the text on
    // either side of it and typed text goes in at it; Done or Cancel then presses the button (Done
    // on the one-line field is its return key). Nothing happens without a first responder, except
    // that a composition replaces the input method's one, which the engine's text fields read.
    void HandleScenarioEvent(const ScenarioEvent& event);
    // The input's caret within its text, at a character's first byte.
    static size_t CaretOf(const TextInput& input);
    const std::string& GetComposition() const { return m_Composition; }

private:
    void PostFrame(const char* name, const KeyboardRect& frame);

    NotificationCenter& m_Center;
    Actions m_Actions;
    TextInput m_TextField;
    TextInput m_TextView;
    TextInput* m_FirstResponder = nullptr;
    std::string m_Composition;
    float m_ViewWidth = 320.0f;
    float m_ViewHeight = 568.0f;
};
