#pragma once
// One connection's encryption: an X25519 key exchange during the handshake gives a key per
// direction, and every later packet is sealed with XChaCha20-Poly1305 under a nonce made of its
// counter. On the wire a sealed packet is the 8-byte counter, then the ciphertext with its 16-byte
// tag. The counter's top byte is the ENet channel the packet goes on, the rest counts that
// channel's packets, so that each channel keeps a window of the counters it has opened: a packet
// sent again, or moved to another channel, is refused.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NetKit
{
class SecureChannel
{
public:
    static const size_t kPublicKeyBytes = 32;
    static const size_t kOverhead = 8 + 16;
    static const size_t kChannels = 3;
    // How far behind the newest a counter may be and still open: packets of a channel without
    // order (ENet's unsequenced sends) may overtake each other.
    static const unsigned kReplayWindow = 64;

    enum Opened
    {
        kOpenedOk,
        // Short, damaged or made without the keys.
        kFailedCheck,
        // Opened before, or too old to tell.
        kRepeated,
    };

    // A fresh key pair for this connection's exchange.
    SecureChannel();
    ~SecureChannel();
    const uint8_t* PublicKey() const { return m_PublicKey; }

    // False when the other side's key is unusable.
    bool DeriveAsClient(const uint8_t* serverPublicKey);
    bool DeriveAsServer(const uint8_t* clientPublicKey);

    // channel < kChannels.
    std::vector<uint8_t> Seal(uint8_t channel, const uint8_t* data, size_t length);
    // Output is untouched unless the packet opens.
    Opened Open(uint8_t channel, const uint8_t* packet, size_t length, std::vector<uint8_t>& output);

private:
    struct Window
    {
        uint64_t newest = 0;
        // Bit i: counter newest - i has opened.
        uint64_t seen = 0;
    };

    uint8_t m_PublicKey[32];
    uint8_t m_SecretKey[32];
    uint8_t m_ReceiveKey[32];
    uint8_t m_SendKey[32];
    uint64_t m_SendCounters[kChannels] = {};
    Window m_Received[kChannels];
};
}  // namespace NetKit
