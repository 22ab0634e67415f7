#pragma once
// Up to six plain callbacks, called in slot order.

class CallbackArray
{
public:
    typedef void (*Callback)();
    static constexpr int kSlotCount = 6;

    // Takes the first empty slot; a seventh registration is dropped.
    void Register(Callback callback);
    // Clears every slot that holds the callback.
    void Unregister(Callback callback);
    void Invoke() const;

private:
    Callback m_Slots[kSlotCount] = {};
};
