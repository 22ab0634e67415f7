#include "Kits/Host/KeyboardService.h"

#include <cstdio>

#include "Kits/Host/NotificationCenter.h"
#include "Kits/Host/ScenarioEvent.h"

std::string FormatKeyboardRect(const KeyboardRect& rect)
{
    char text[128];
    std::snprintf(text, sizeof text, "%g %g %g %g", rect.x, rect.y, rect.width, rect.height);
    return text;
}

bool ParseKeyboardRect(const std::string& text, KeyboardRect& rect)
{
    KeyboardRect parsed;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%f %f %f %f %c", &parsed.x, &parsed.y, &parsed.width, &parsed.height, &rest) != 4)
        return false;
    rect = parsed;
    return true;
}

void KeyboardService::SetViewSize(float width, float height)
{
    m_ViewWidth = width;
    m_ViewHeight = height;
}

void KeyboardService::PostFrame(const char* name, const KeyboardRect& frame)
{
    Notification notification;
    notification.name = name;
    notification.object = this;
    notification.userInfo[kKeyboardFrameEndUserInfoKey] = FormatKeyboardRect(frame);
    m_Center.Post(notification);
}

void KeyboardService::BecomeFirstResponder(TextInput& input)
{
    m_FirstResponder = &input;
    const KeyboardRect up{0.0f, m_ViewHeight - kKeyboardHeight, m_ViewWidth, kKeyboardHeight};
    PostFrame(kKeyboardDidShowNotification, up);
    PostFrame(kKeyboardDidChangeFrameNotification, up);
}

void KeyboardService::ResignFirstResponder(TextInput& input)
{
    if (m_FirstResponder != &input)
        return;
    m_FirstResponder = nullptr;
    const KeyboardRect gone{0.0f, m_ViewHeight, m_ViewWidth, kKeyboardHeight};
    PostFrame(kKeyboardWillHideNotification, gone);
    PostFrame(kKeyboardDidChangeFrameNotification, gone);
}

void KeyboardService::HandleScenarioEvent(const ScenarioEvent& event)
{
    if (event.composes)
        m_Composition = event.composition;
    if (!m_FirstResponder)
        return;
    std::string& text = m_FirstResponder->text;
    for (int i = 0; i < event.erase && !text.empty(); ++i)
    {
        // A whole UTF-8 character: its continuation bytes, then its lead byte.
        size_t end = text.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text.erase(end);
    }
    text += event.text;
    if (event.keyboardAction == KeyboardAction::kDone && m_Actions.done)
        m_Actions.done();
    else if (event.keyboardAction == KeyboardAction::kCancel && m_Actions.cancel)
        m_Actions.cancel();
}
