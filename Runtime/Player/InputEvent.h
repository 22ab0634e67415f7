#pragma once
// The immediate-mode GUI's event record, made by the shell from touches and keys. It owns its
// command name, so copies duplicate it.

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"

struct InputEvent
{
    // The GUI's event types; only the one a fresh record has is named here.
    enum
    {
        kIgnore = 11,
    };

    InputEvent() : commandName(nullptr) { Init(); }
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Type kIgnore, every other field 0, no command name (an owned one is freed).
    void Init();
    // A heap copy of the name (null clears it), the old one freed.
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return commandName; }

    int type;
    Vector2f mousePosition;
    Vector2f delta;
    int button;
    int modifiers;
    float pressure;
    int clickCount;
    uint16_t character;
    int keyCode;

private:
    char* commandName;
};
