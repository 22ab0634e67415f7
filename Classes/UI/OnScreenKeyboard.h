#pragma once
// The native handle a managed keyboard object owns: the settings it was opened with, so that
// setting it active again re-opens the same keyboard. Every operation goes to the Keyboard*
// functions. Main thread only.

#include <string>

#include "Kits/Host/KeyboardService.h"

class OnScreenKeyboard
{
public:
    // Opens the keyboard with the text and the placeholder.
    OnScreenKeyboard(const char* text, int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                     const char* placeholder);

    bool IsActive() const;
    bool IsDone() const;
    bool WasCanceled() const;
    void SetInputHidden(bool hidden);
    bool IsInputHidden() const;
    KeyboardRect GetArea() const;
    std::string GetText() const;
    void SetText(const char* text);
    // The caret's byte offset in the text.
    size_t GetCaret() const;
    // True re-opens it with an empty text and the placeholder it was created with.
    void SetActive(bool active);
    void Hide();

private:
    void Show(const char* text);

    int m_KeyboardType;
    std::string m_Placeholder;
    bool m_Autocorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
};
