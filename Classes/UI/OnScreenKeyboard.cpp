#include "Classes/UI/OnScreenKeyboard.h"

#include "Classes/UI/Keyboard.h"

OnScreenKeyboard::OnScreenKeyboard(const char* text, int keyboardType, bool autocorrection, bool multiline, bool secure,
                                   bool alert, const char* placeholder)
    : m_KeyboardType(keyboardType),
      m_Placeholder(placeholder ? placeholder : ""),
      m_Autocorrection(autocorrection),
      m_Multiline(multiline),
      m_Secure(secure),
      m_Alert(alert)
{
    Show(text);
}

void OnScreenKeyboard::Show(const char* text)
{
    KeyboardShow(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, text, m_Placeholder.c_str());
}

bool OnScreenKeyboard::IsActive() const
{
    return KeyboardIsActive();
}

bool OnScreenKeyboard::IsDone() const
{
    return KeyboardIsDone();
}

bool OnScreenKeyboard::WasCanceled() const
{
    return KeyboardWasCanceled();
}

void OnScreenKeyboard::SetInputHidden(bool hidden)
{
    KeyboardSetInputHidden(hidden);
}

bool OnScreenKeyboard::IsInputHidden() const
{
    return KeyboardIsInputHidden();
}

KeyboardRect OnScreenKeyboard::GetArea() const
{
    KeyboardRect area;
    KeyboardGetArea(area);
    return area;
}

std::string OnScreenKeyboard::GetText() const
{
    std::string text;
    KeyboardGetText(text);
    return text;
}

size_t OnScreenKeyboard::GetCaret() const
{
    return KeyboardGetCaret();
}

void OnScreenKeyboard::SetText(const char* text)
{
    KeyboardSetText(text);
}

void OnScreenKeyboard::SetActive(bool active)
{
    if (active)
        Show(nullptr);
    else
        KeyboardHide();
}

void OnScreenKeyboard::Hide()
{
    KeyboardHide();
}
