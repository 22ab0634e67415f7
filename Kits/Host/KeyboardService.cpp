/*
 * Stands in for the on-screen keyboard: it tracks which text input has the focus, announces the
 * keyboard's frame to observers and applies scripted typing to that input. Focus changes post
 * notifications whose frame is computed from the last view size set, so SetViewSize has to come
 * first. Carets are byte offsets into UTF-8 text, while moves and erasures count whole characters.
 */
#include "Kits/Host/KeyboardService.h"

#include <algorithm>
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
    // The trailing %c catches leftovers: "0 264 320 216 x" yields 5 conversions and is refused,
    // while blanks at the end still yield 4.
    if (std::sscanf(text.c_str(), "%f %f %f %f %c", &parsed.x, &parsed.y, &parsed.width, &parsed.height, &rest) != 4)
        return false;
    rect = parsed;
    return true;
}

namespace
{
bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The first byte of the UTF-8 character after the one at `at`, or of the one before it.
size_t NextCharacter(const std::string& text, size_t at)
{
    do
        ++at;
    while (at < text.size() && IsContinuationByte(text[at]));
    return at;
}

// Needs `at` above 0, or the first decrement wraps round. In "aé" (bytes 61 C3 A9), 3 steps back
// over A9 to 1.
size_t PreviousCharacter(const std::string& text, size_t at)
{
    do
        --at;
    while (at > 0 && IsContinuationByte(text[at]));
    return at;
}
}  // namespace

// Brings a stored caret into the text and back to the start of a character, without changing the
// input.
size_t KeyboardService::CaretOf(const TextInput& input)
{
    size_t caret = std::min(input.caret, input.text.size());
    while (caret > 0 && caret < input.text.size() && IsContinuationByte(input.text[caret]))
        --caret;
    return caret;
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
    // Only the address is kept, so the input must outlive its focus. It is set before posting, so
    // observers already find the new responder.
    m_FirstResponder = &input;
    const KeyboardRect up{0.0f, m_ViewHeight - kKeyboardHeight, m_ViewWidth, kKeyboardHeight};
    PostFrame(kKeyboardDidShowNotification, up);
    PostFrame(kKeyboardDidChangeFrameNotification, up);
}

void KeyboardService::ResignFirstResponder(TextInput& input)
{
    // An input that has already lost the focus to another must not hide the other's keyboard.
    if (m_FirstResponder != &input)
        return;
    m_FirstResponder = nullptr;
    const KeyboardRect gone{0.0f, m_ViewHeight, m_ViewWidth, kKeyboardHeight};
    PostFrame(kKeyboardWillHideNotification, gone);
    PostFrame(kKeyboardDidChangeFrameNotification, gone);
}

void KeyboardService::HandleScenarioEvent(const ScenarioEvent& event)
{
    // The composition is stored even with no input focused; the rest of the event is then dropped.
    if (event.composes)
        m_Composition = event.composition;
    if (!m_FirstResponder)
        return;
    std::string& text = m_FirstResponder->text;
    // The order matters. With "abcd" and the caret at 4, a move of -2, one erase, one eraseAfter
    // and the text "X" give "acd", then "ad", then "aXd" with the caret at 2.
    size_t caret = CaretOf(*m_FirstResponder);
    for (int i = 0; i < event.caretMove && caret < text.size(); ++i)
        caret = NextCharacter(text, caret);
    for (int i = 0; i > event.caretMove && caret > 0; --i)
        caret = PreviousCharacter(text, caret);
    for (int i = 0; i < event.erase && caret > 0; ++i)
    {
        const size_t start = PreviousCharacter(text, caret);
        text.erase(start, caret - start);
        caret = start;
    }
    for (int i = 0; i < event.eraseAfter && caret < text.size(); ++i)
        text.erase(caret, NextCharacter(text, caret) - caret);
    text.insert(caret, event.text);
    m_FirstResponder->caret = caret + event.text.size();
    // Runs last, so the callback sees the finished text and may resign the input, as nothing here
    // touches it afterwards.
    if (event.keyboardAction == KeyboardAction::kDone && m_Actions.done)
        m_Actions.done();
    else if (event.keyboardAction == KeyboardAction::kCancel && m_Actions.cancel)
        m_Actions.cancel();
}
