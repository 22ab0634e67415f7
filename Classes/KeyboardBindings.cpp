#include "Classes/KeyboardBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/object.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OnScreenKeyboard.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
// Mono hands a managed bool over as one byte.
using ManagedBool = uint8_t;

// TouchScreenKeyboard_InternalConstructorHelperArguments, passed by reference.
struct TouchScreenKeyboardArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

// iPhoneKeyboard_InternalConstructorHelperArguments as the runtime passes it by value on a 64-bit
// platform: two string references, then five 32-bit values. Its fields are read at the offsets
// the runtime gives, so that a change to the managed record fails loudly instead of misreading.
struct IPhoneKeyboardNaturalLayout
{
    void* text;
    void* placeholder;
    uint32_t values[5];
};

struct IPhoneKeyboardArguments
{
    alignas(IPhoneKeyboardNaturalLayout) unsigned char bytes[sizeof(IPhoneKeyboardNaturalLayout)];
};

// The record's fields in the managed declaration's order.
const char* const kIPhoneKeyboardFields[] = {"text",      "textPlaceholder", "keyboardType", "autocorrection",
                                             "multiline", "secure",          "alert"};
const size_t kIPhoneKeyboardTextFields = 2;

struct IPhoneKeyboardLayout
{
    // Empty when the record reads.
    std::string error;
    size_t offsets[std::size(kIPhoneKeyboardFields)] = {};
};

IPhoneKeyboardLayout LookUpIPhoneKeyboardLayout()
{
    IPhoneKeyboardLayout layout;
    const std::string name = "The engine assembly's iPhoneKeyboard_InternalConstructorHelperArguments";
    MonoImage* engine = mono_image_loaded("OrvunEngine");
    const char* const kClass = "iPhoneKeyboard_InternalConstructorHelperArguments";
    MonoClass* klass = engine ? mono_class_from_name(engine, "OrvunEngine", kClass) : nullptr;
    uint32_t alignment = 0;
    if (!klass || mono_class_value_size(klass, &alignment) != static_cast<int>(sizeof(IPhoneKeyboardArguments)))
    {
        layout.error = name + " is missing or not two strings and five 32-bit values; no iPhoneKeyboard can open.";
        return layout;
    }
    for (size_t i = 0; i < std::size(kIPhoneKeyboardFields); ++i)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, kIPhoneKeyboardFields[i]);
        // A value type's field offsets count the object header in front of a boxed value.
        const size_t offset = field ? mono_field_get_offset(field) - sizeof(MonoObject) : 0;
        const size_t size = i < kIPhoneKeyboardTextFields ? sizeof(void*) : sizeof(uint32_t);
        if (!field || offset + size > sizeof(IPhoneKeyboardArguments))
        {
            layout.error =
                name + " has no field " + kIPhoneKeyboardFields[i] + " of its own; no iPhoneKeyboard can open.";
            return layout;
        }
        layout.offsets[i] = offset;
    }
    return layout;
}

// Looked up at the first opening, when the engine assembly is loaded.
const IPhoneKeyboardLayout& GetIPhoneKeyboardLayout()
{
    static const IPhoneKeyboardLayout s_Layout = LookUpIPhoneKeyboardLayout();
    return s_Layout;
}

template <class T>
T ReadField(const IPhoneKeyboardArguments& arguments, size_t offset)
{
    T value;
    std::memcpy(&value, arguments.bytes + offset, sizeof(T));
    return value;
}

// The finaliser's thread clears the slot after the main thread's last use of it, ordered by the
// collector through synchronisation the race detector cannot see; both sides reach it atomically.
OnScreenKeyboard* GetHandle(MonoObject* self)
{
    void** slot = GetWrapperNativePointerSlot(self);
    return slot ? static_cast<OnScreenKeyboard*>(__atomic_load_n(slot, __ATOMIC_ACQUIRE)) : nullptr;
}

// Left null when the record cannot be allocated: the object then behaves as destroyed.
void Open(MonoObject* self, MonoString* text, uint32_t keyboardType, uint32_t autocorrection, uint32_t multiline,
          uint32_t secure, uint32_t alert, MonoString* placeholder)
{
    void** slot = GetWrapperNativePointerSlot(self);
    if (!slot)
        return;
    const std::string initialText = ConvertManagedString(text);
    const std::string placeholderText = ConvertManagedString(placeholder);
    // A type beyond int's range turns negative, and KeyboardShow shows the default layout for it.
    void* keyboard = ORVUN_NEW(kMemDefault, OnScreenKeyboard, initialText.c_str(), static_cast<int>(keyboardType),
                      autocorrection != 0, multiline != 0, secure != 0, alert != 0, placeholderText.c_str());
    __atomic_store_n(slot, keyboard, __ATOMIC_RELEASE);
}

void TouchScreenKeyboard_InternalConstructorHelper(MonoObject* self, const TouchScreenKeyboardArguments* arguments,
                                                   MonoString* text, MonoString* placeholder)
{
    if (!arguments)
        return;
    Open(self, text, arguments->keyboardType, arguments->autocorrection, arguments->multiline, arguments->secure,
         arguments->alert, placeholder);
}

void iPhoneKeyboard_InternalConstructorHelper(MonoObject* self, IPhoneKeyboardArguments arguments)
{
    const IPhoneKeyboardLayout& layout = GetIPhoneKeyboardLayout();
    if (!layout.error.empty())
    {
        ErrorString(layout.error);
        return;
    }
    const size_t* at = layout.offsets;
    Open(self, ReadField<MonoString*>(arguments, at[0]), ReadField<uint32_t>(arguments, at[2]),
         ReadField<uint32_t>(arguments, at[3]), ReadField<uint32_t>(arguments, at[4]),
         ReadField<uint32_t>(arguments, at[5]), ReadField<uint32_t>(arguments, at[6]),
         ReadField<MonoString*>(arguments, at[1]));
}

// Also run by the finaliser, whose record is freed on the main thread, where the keyboard's
// events arrive; the keyboard stays on screen.
void Keyboard_Destroy(MonoObject* self)
{
    void** slot = GetWrapperNativePointerSlot(self);
    void* record = slot ? __atomic_exchange_n(slot, nullptr, __ATOMIC_ACQ_REL) : nullptr;
    if (!record)
        return;
    ReleaseOnMainThread([](void* released) { ORVUN_DELETE(kMemDefault, static_cast<OnScreenKeyboard*>(released)); },
                        record);
}

MonoString* Keyboard_get_text(MonoObject* self)
{
    const OnScreenKeyboard* keyboard = GetHandle(self);
    return StdStringToManaged(keyboard ? keyboard->GetText() : std::string());
}

void Keyboard_set_text(MonoObject* self, MonoString* text)
{
    if (OnScreenKeyboard* keyboard = GetHandle(self))
        keyboard->SetText(ConvertManagedString(text).c_str());
}

// The caret as an index into the managed text, which counts UTF-16 units: two for a character of
// four UTF-8 bytes, one for any other.
int Keyboard_get_caret(MonoObject* self)
{
    const OnScreenKeyboard* keyboard = GetHandle(self);
    if (!keyboard)
        return 0;
    const std::string text = keyboard->GetText();
    const size_t caret = keyboard->GetCaret();
    int index = 0;
    for (size_t i = 0; i < caret && i < text.size(); ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80)
            index += byte >= 0xF0 ? 2 : 1;
    }
    return index;
}

bool Keyboard_get_hideInput() { return KeyboardIsInputHidden(); }
void Keyboard_set_hideInput(ManagedBool hidden) { KeyboardSetInputHidden(hidden != 0); }

bool Keyboard_get_active(MonoObject* self)
{
    const OnScreenKeyboard* keyboard = GetHandle(self);
    return keyboard && keyboard->IsActive();
}

void Keyboard_set_active(MonoObject* self, ManagedBool active)
{
    if (OnScreenKeyboard* keyboard = GetHandle(self))
        keyboard->SetActive(active != 0);
}

bool Keyboard_get_done(MonoObject* self)
{
    const OnScreenKeyboard* keyboard = GetHandle(self);
    return keyboard && keyboard->IsDone();
}

bool Keyboard_get_wasCanceled(MonoObject* self)
{
    const OnScreenKeyboard* keyboard = GetHandle(self);
    return keyboard && keyboard->WasCanceled();
}

Rectf Keyboard_get_area()
{
    KeyboardRect area;
    KeyboardGetArea(area);
    return Rectf(area.x, area.y, area.width, area.height);
}

bool Keyboard_get_visible() { return KeyboardIsActive(); }

// The members both keyboard classes share reach the same functions.
#define KEYBOARD_CALL(managedClass, name) {"OrvunEngine." #managedClass "::" #name, BindingFunction(Keyboard_##name)}
#define KEYBOARD_CALLS(managedClass)                                                                                 \
    {"OrvunEngine." #managedClass "::" #managedClass "_InternalConstructorHelper",                                 \
     BindingFunction(managedClass##_InternalConstructorHelper)},                                                   \
        KEYBOARD_CALL(managedClass, Destroy), KEYBOARD_CALL(managedClass, get_text),                               \
        KEYBOARD_CALL(managedClass, set_text), KEYBOARD_CALL(managedClass, get_hideInput),                         \
        KEYBOARD_CALL(managedClass, set_hideInput), KEYBOARD_CALL(managedClass, get_active),                       \
        KEYBOARD_CALL(managedClass, set_active), KEYBOARD_CALL(managedClass, get_done),                            \
        KEYBOARD_CALL(managedClass, get_area), KEYBOARD_CALL(managedClass, get_visible)

const InternalCallEntry kKeyboardBindings[] = {
    KEYBOARD_CALLS(TouchScreenKeyboard),
    KEYBOARD_CALL(TouchScreenKeyboard, get_wasCanceled),
    KEYBOARD_CALL(TouchScreenKeyboard, get_caret),
    KEYBOARD_CALLS(iPhoneKeyboard),
};
#undef KEYBOARD_CALLS
#undef KEYBOARD_CALL
}  // namespace

void RegisterKeyboardBindings()
{
    AddInternalCalls(kKeyboardBindings, std::size(kKeyboardBindings));
}
