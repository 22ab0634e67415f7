/*
 * Manages the lifetime of an event record, above all its heap-allocated command name. Copying,
 * assigning and clearing go through Duplicate or SetCommandName, so no two records share a buffer.
 */
#include "Runtime/Player/InputEvent.h"

#include <cstring>

namespace
{
// The caller owns the result and must free it with delete[]; null stays null.
char* Duplicate(const char* text)
{
    if (!text)
        return nullptr;
    const size_t size = strlen(text) + 1;
    char* copy = new char[size];
    memcpy(copy, text, size);
    return copy;
}
}  // namespace

// SetCommandName frees the current name, so commandName must already be null or owned here; the
// default constructor sets it to null first.
void InputEvent::Init()
{
    type = kIgnore;
    mousePosition = Vector2f(0.0f, 0.0f);
    delta = Vector2f(0.0f, 0.0f);
    button = 0;
    modifiers = 0;
    pressure = 0.0f;
    clickCount = 0;
    character = 0;
    keyCode = 0;
    SetCommandName(nullptr);
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount), character(other.character),
      keyCode(other.keyCode), commandName(Duplicate(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    SetCommandName(other.commandName);
    return *this;
}

InputEvent::~InputEvent()
{
    delete[] commandName;
}

void InputEvent::SetCommandName(const char* name)
{
    // Copied before the old name is freed, so passing the record's own name works.
    char* copy = Duplicate(name);
    delete[] commandName;
    commandName = copy;
}
