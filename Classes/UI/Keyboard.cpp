/*
 * Runs the on-screen keyboard for the engine: the Keyboard functions at the end forward to a
 * single KeyboardDelegate, which fills a one-line field or a multi-line view and follows the
 * keyboard's notifications to place it. Show sets the state at once and leaves the UI to the main
 * queue; done, cancel and hide all end in Hide. Text stays readable afterwards because the inputs
 * are kept. The active, done and canceled queries answer false without creating a delegate, while
 * the text and caret functions create one.
 */
#include "Classes/UI/Keyboard.h"

#include "Classes/DeviceInfo.h"
#include "Classes/LibEntryPoints.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
KeyboardDelegate* s_Instance = nullptr;
// The last value given to KeyboardSetInputHidden.
bool s_RequestedInputHidden = false;
// In the rendering view's points; all 0 while the keyboard is hidden.
KeyboardRect s_Area;

const float kStatusBarHeight = 20.0f;

KeyboardRect EndFrame(const Notification& notification)
{
    // Stays a default rectangle when the notification carries no end frame.
    KeyboardRect frame;
    const auto found = notification.userInfo.find(kKeyboardFrameEndUserInfoKey);
    if (found != notification.userInfo.end())
        ParseKeyboardRect(found->second, frame);
    return frame;
}
}  // namespace

KeyboardDelegate::KeyboardDelegate(Host& host)
    : m_Host(host),
      m_Keyboard(host.GetKeyboard()),
      m_TextView(host.GetKeyboard().GetTextView()),
      m_TextField(host.GetKeyboard().GetTextField())
{
    m_TextView.frame = {0.0f, 480.0f, 480.0f, 30.0f};
    m_TextView.hidden = true;
    m_TextField.frame = {0.0f, 0.0f, 120.0f, 30.0f};
    // Done on the one-line field is its return key; on the multi-line view, the toolbar's button.
    m_Keyboard.SetActions({[this] {
                               if (m_InputView == &m_TextField)
                                   TextFieldShouldReturn();
                               else
                                   TextInputDone();
                           },
                           [this] { TextInputCancel(); }});
    NotificationCenter& center = host.GetNotificationCenter();
    m_Observers[0] = center.AddObserver(kKeyboardDidShowNotification, [this](const Notification& n) { KeyboardDidShow(n); });
    m_Observers[1] = center.AddObserver(kKeyboardWillHideNotification, [this](const Notification&) { KeyboardWillHide(); });
    m_Observers[2] =
        center.AddObserver(kKeyboardDidChangeFrameNotification, [this](const Notification& n) { KeyboardDidChangeFrame(n); });
}

KeyboardDelegate::~KeyboardDelegate()
{
    // Observers and actions both capture this; one left behind would call into a deleted object.
    for (uint64_t observer : m_Observers)
        m_Host.GetNotificationCenter().RemoveObserver(observer);
    m_Keyboard.SetActions({});
}

void KeyboardDelegate::Initialize()
{
    if (s_Instance)
    {
        AssertString("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    s_Instance = new KeyboardDelegate(GetShellHost());
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (!s_Instance)
        s_Instance = new KeyboardDelegate(GetShellHost());
    return s_Instance;
}

KeyboardDelegate* KeyboardDelegate::Existing()
{
    return s_Instance;
}

void KeyboardDelegate::Destroy()
{
    delete s_Instance;
    s_Instance = nullptr;
    // The area lives outside the object, so it is cleared by hand; the requested hidden flag is
    // kept for the next delegate.
    s_Area = KeyboardRect();
}

void KeyboardDelegate::Show(const KeyboardShowParams& params)
{
    // Hide marks the old input as done, which is why m_Done and m_Canceled are reset only further
    // down.
    if (m_Active)
        Hide();
    m_InitialText = params.text ? params.text : "";
    m_Multiline = params.multiline;
    KeyboardService::TextInput& target = m_Multiline ? m_TextView : m_TextField;
    if (!m_Multiline)
        m_TextField.placeholder = params.placeholder ? params.placeholder : "";
    target.text = m_InitialText;
    target.caret = std::string::npos;
    target.keyboardType = params.keyboardType;
    target.autocorrectionType = params.autocorrectionType;
    target.secure = params.secure;
    target.keyboardAppearance = params.keyboardAppearance;
    m_KeyboardType = params.keyboardType;
    m_InputView = &target;
    m_Toolbar.holdsTextField = !m_Multiline;
    // Has to follow m_Multiline and m_KeyboardType, which decide whether the request is granted;
    // the return key type then depends on the outcome.
    SetInputHidden(s_RequestedInputHidden);
    m_TextField.returnKeyType = m_InputHidden ? 9 : 0;
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
    // m_Active is already true here, before anything is visible. The delegate may be destroyed
    // before the queue runs, so the task compares pointers first and does nothing for a deleted
    // one.
    m_Host.GetMainQueue().Post([this] {
        if (s_Instance == this)
            ShowUI();
    });
}

void KeyboardDelegate::ShowUI()
{
    if (!m_InputView)
        return;
    m_Toolbar.inView = true;
    if (m_Multiline)
        m_InputView->inView = true;
    m_Keyboard.BecomeFirstResponder(*m_InputView);
}

void KeyboardDelegate::HideInputs()
{
    m_Toolbar.hidden = true;
    m_TextView.hidden = true;
}

void KeyboardDelegate::Hide()
{
    // Called directly so that the area and m_Active are cleared at once, without waiting for a
    // notification. Running it again when one arrives sets the same values.
    KeyboardWillHide();
    if (m_InputView)
    {
        m_Keyboard.ResignFirstResponder(*m_InputView);
        if (m_Multiline)
            m_InputView->inView = false;
    }
    m_Toolbar.inView = false;
    // Set after a cancel too, so done alone does not tell whether the text was accepted.
    m_Done = true;
}

void KeyboardDelegate::UpdateInputHidden()
{
    m_TextField.returnKeyType = m_InputHidden ? 9 : 0;
    m_Toolbar.hidden = m_InputHidden;
}

void KeyboardDelegate::PositionInput(const KeyboardRect& rect, float x, float y)
{
    if (m_Multiline)
    {
        // y is the keyboard's top edge: the toolbar sits right on it and the text view on the
        // toolbar.
        m_Toolbar.frame = {0.0f, y - kToolbarHeight, rect.width, kToolbarHeight};
        const float height = GetScreenDPI() > 300.0f ? 75.0f : 100.0f;
        m_TextView.frame = {0.0f, y - kToolbarHeight - height, rect.width, height};
        m_TextView.hidden = false;
    }
    else
    {
        const float statusBar = m_Host.GetRootViewController().IsStatusBarHidden() ? 0.0f : kStatusBarHeight;
        m_Toolbar.frame = {0.0f, y - kToolbarHeight - statusBar, rect.width, kToolbarHeight};
        // A keyboard 320 wide leaves the field 166.
        m_TextField.frame.width = rect.width - 54.0f - 100.0f;
    }
    s_Area = {x, y, rect.width, rect.height};
    // Last, because this is what brings back a toolbar that HideInputs hid, unless the input is to
    // stay hidden.
    UpdateInputHidden();
}

std::string KeyboardDelegate::GetText() const
{
    // The typed text is still in the input, but a canceled edit reports the text it began with.
    if (m_Canceled)
        return m_InitialText;
    return m_Multiline ? m_TextView.text : m_TextField.text;
}

void KeyboardDelegate::SetText(const std::string& text)
{
    KeyboardService::TextInput& input = m_Multiline ? m_TextView : m_TextField;
    input.text = text;
    input.caret = std::string::npos;
}

size_t KeyboardDelegate::GetCaret() const
{
    if (m_Canceled)
        return m_InitialText.size();
    return KeyboardService::CaretOf(m_Multiline ? m_TextView : m_TextField);
}

void KeyboardDelegate::SetInputHidden(bool hidden)
{
    // Only the keyboards with a return key that can finish the input may hide it.
    const int t = m_KeyboardType;
    // Type 4, for example, is not among them, so a request to hide its input is refused and
    // m_InputHidden becomes false.
    const bool hasReturn = t == 0 || t == 1 || t == 2 || t == 3 || t == 7;
    m_InputHidden = hidden && !m_Multiline && hasReturn;
}

bool KeyboardDelegate::TextFieldShouldReturn()
{
    Hide();
    return true;
}

void KeyboardDelegate::TextInputDone()
{
    Hide();
}

void KeyboardDelegate::TextInputCancel()
{
    // Set before Hide, so that m_Done does not turn true while the cancel is still unrecorded.
    m_Canceled = true;
    Hide();
}

void KeyboardDelegate::KeyboardDidShow(const Notification& notification)
{
    if (notification.userInfo.empty() || !m_InputView)
        return;
    const KeyboardRect frame = EndFrame(notification);
    PositionInput(frame, frame.x, frame.y);
    m_Active = true;
}

void KeyboardDelegate::KeyboardDidChangeFrame(const Notification& notification)
{
    m_Active = true;
    const KeyboardRect frame = EndFrame(notification);
    // A top edge at or below the view's bottom means off screen: in a view 480 high, y 480 hides
    // the inputs and y 264 places them.
    if (frame.y >= m_Keyboard.GetViewHeight())
    {
        // The keyboard left the screen.
        m_Active = false;
        HideInputs();
    }
    else
        PositionInput(frame, frame.x, frame.y);
}

void KeyboardDelegate::KeyboardWillHide()
{
    s_Area = KeyboardRect();
    // Without an input there is nothing to hide, but the area is zeroed either way.
    if (m_InputView)
    {
        HideInputs();
        m_Active = false;
    }
}

void KeyboardDelegate::StartReorientation()
{
    // m_Active is left true while the inputs are hidden, as FinishReorientation does nothing
    // without it.
    if (!s_Instance || !s_Instance->m_Active)
        return;
    if (s_Instance->m_Multiline)
        s_Instance->m_TextView.hidden = true;
    s_Instance->m_Toolbar.hidden = true;
}

void KeyboardDelegate::FinishReorientation()
{
    KeyboardDelegate* keyboard = s_Instance;
    if (!keyboard || !keyboard->m_Active || !keyboard->m_InputView)
        return;
    if (keyboard->m_Multiline)
        keyboard->m_TextView.hidden = false;
    keyboard->m_Toolbar.hidden = false;
    // The keyboard comes up again in the new orientation.
    keyboard->m_Keyboard.ResignFirstResponder(*keyboard->m_InputView);
    keyboard->m_Keyboard.BecomeFirstResponder(*keyboard->m_InputView);
}

void KeyboardShow(int type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder)
{
    KeyboardShowParams params;
    params.text = text;
    params.placeholder = placeholder;
    // A type outside 0 to 7 falls back to 0, so 9 becomes 0.
    params.keyboardType = type >= 0 && type <= 7 ? type : 0;
    params.autocorrectionType = autocorrection ? 0 : 1;
    params.keyboardAppearance = alert ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    KeyboardDelegate::Instance()->Show(params);
}

void KeyboardHide()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->Hide();
}

void KeyboardSetText(const char* text)
{
    KeyboardDelegate::Instance()->SetText(text ? text : "");
}

void KeyboardGetText(std::string& text)
{
    text = KeyboardDelegate::Instance()->GetText();
}

bool KeyboardIsActive()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard && keyboard->IsActive();
}

bool KeyboardIsDone()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard && keyboard->IsDone();
}

bool KeyboardWasCanceled()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard && keyboard->WasCanceled();
}

void KeyboardSetInputHidden(bool hidden)
{
    // Remembered even without a delegate; the next Show applies it. With one, the request is
    // weighed against the current keyboard type and takes effect on the toolbar at once.
    s_RequestedInputHidden = hidden;
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
    {
        keyboard->SetInputHidden(hidden);
        keyboard->UpdateInputHidden();
    }
}

bool KeyboardIsInputHidden()
{
    // This is the request, not the outcome: after asking to hide a multi-line input it answers
    // true although the input stays visible.
    return s_RequestedInputHidden;
}

size_t KeyboardGetCaret()
{
    return KeyboardDelegate::Instance()->GetCaret();
}

void KeyboardGetArea(KeyboardRect& area)
{
    area = s_Area;
}
