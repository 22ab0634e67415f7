#pragma once
// The immediate-mode GUI's event record, made by the shell from touches and keys. It owns its
// command name, so copies duplicate it.

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"

struct InputEvent
{
    // The GUI's event types; setting a record's type to kUsed marks it as taken by a control.
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,
        kUsed = 12,
        kDragExited = 15,
    };
    // Bit of modifiers.
    static constexpr int kShift = 1;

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
    uint16_t keyCode;

private:
    char* commandName;
};
