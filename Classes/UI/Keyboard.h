#pragma once
// The on-screen keyboard for scripts: KeyboardDelegate, the one controller, opens the host's
// keyboard together with an input of its own (a one-line field in a toolbar with Done and
// Cancel, or a multi-line view above a toolbar), follows the keyboard as it comes up, moves and
// hides, and keeps the text and the active, done and cancelled states that scripts poll. The
// Keyboard* functions are the flat interface over it. Main thread only.

#include <cstdint>
#include <string>

#include "Kits/Host/KeyboardService.h"

class Host;
struct Notification;

struct KeyboardShowParams
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

// The toolbar under (one line) or below (multi-line) the input.
struct KeyboardToolbar
{
    KeyboardRect frame{0.0f, 160.0f, 320.0f, 64.0f};
    bool hidden = true;
    bool inView = false;
    // The one-line field is one of its items, with Done and Cancel.
    bool holdsTextField = false;
};

class KeyboardDelegate
{
public:
    static constexpr float kToolbarHeight = 48.0f;

    // At launch, on the shell's host. A second Initialize, or one after the controller was made
    // on first use, fails its assertion and keeps the first.
    static void Initialize();
    // Made on first use.
    static KeyboardDelegate* Instance();
    // Null while none was made.
    static KeyboardDelegate* Existing();
    // At shut-down; the observers leave the host's centre.
    static void Destroy();
    static void StartReorientation();
    static void FinishReorientation();

    void Show(const KeyboardShowParams& params);
    void ShowUI();
    void Hide();
    void UpdateInputHidden();
    void PositionInput(const KeyboardRect& rect, float x, float y);
    std::string GetText() const;
    // Setting the text puts the caret at its end.
    void SetText(const std::string& text);
    // The caret's byte offset in GetText's text.
    size_t GetCaret() const;
    bool IsActive() const { return m_Active; }
    bool IsDone() const { return m_Done; }
    bool WasCanceled() const { return m_Canceled; }
    void SetInputHidden(bool hidden);
    bool IsInputHidden() const { return m_InputHidden; }

    // The platform's callbacks.
    bool TextFieldShouldReturn();
    void TextInputDone();
    void TextInputCancel();
    void KeyboardDidShow(const Notification& notification);
    void KeyboardWillHide();
    void KeyboardDidChangeFrame(const Notification& notification);

    const KeyboardToolbar& GetToolbar() const { return m_Toolbar; }
    KeyboardService::TextInput* GetInputView() const { return m_InputView; }
    int GetKeyboardType() const { return m_KeyboardType; }

private:
    explicit KeyboardDelegate(Host& host);
    ~KeyboardDelegate();
    void HideInputs();

    Host& m_Host;
    KeyboardService& m_Keyboard;
    KeyboardService::TextInput& m_TextView;
    KeyboardService::TextInput& m_TextField;
    KeyboardService::TextInput* m_InputView = nullptr;
    KeyboardToolbar m_Toolbar;
    std::string m_InitialText;
    int m_KeyboardType = 0;
    bool m_InputHidden = false;
    bool m_Multiline = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    uint64_t m_Observers[3] = {};
};

// Keyboard types 0 to 7 go to the platform; any other shows the default layout (0).
void KeyboardShow(int type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder);
void KeyboardHide();
void KeyboardSetText(const char* text);
void KeyboardGetText(std::string& text);
size_t KeyboardGetCaret();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
void KeyboardSetInputHidden(bool hidden);
bool KeyboardIsInputHidden();
void KeyboardGetArea(KeyboardRect& area);
