#pragma once
// The game server's address and the player's id, kept for the process (not saved), and the
// disconnect notice posted to that server when the application resigns active. Main thread.

#include <cstdint>
#include <string>

class OrvunUtils
{
public:
    static std::string serverIPURL();
    static int32_t pid();
    static void setServerIPURL(const char* url);
    static void SetPid(int32_t pid);

    // Posts {"pid":<id>} to the server address + "/mingame" and waits for the reply, at most
    // `timeoutSeconds` without a byte; logs the reply ("response:" and its body, empty when none).
    // Nothing is sent without a player id or a server address.
    static void disConnect(double timeoutSeconds);
};

// The leading decimal digits of the text (after blanks and a sign) as a player id; 0 when there
// are none, and 0 with an error when they don't fit 32 bits.
int32_t ParsePlayerId(const char* text);
