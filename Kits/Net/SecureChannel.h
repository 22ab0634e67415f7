#pragma once
// One connection's encryption: an X25519 key exchange during the handshake gives a key per
// direction, and every later packet is sealed with XChaCha20-Poly1305 under a nonce made of that
// direction's packet counter. On the wire a sealed packet is the 8-byte counter, then the
// ciphertext with its 16-byte tag.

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

    // A fresh key pair for this connection's exchange.
    SecureChannel();
    ~SecureChannel();
    const uint8_t* PublicKey() const { return m_PublicKey; }

    // False when the other side's key is unusable.
    bool DeriveAsClient(const uint8_t* serverPublicKey);
    bool DeriveAsServer(const uint8_t* clientPublicKey);

    std::vector<uint8_t> Seal(const uint8_t* data, size_t length);
    // False, with output untouched, when the packet is short or fails its tag.
    bool Open(const uint8_t* packet, size_t length, std::vector<uint8_t>& output) const;

private:
    uint8_t m_PublicKey[32];
    uint8_t m_SecretKey[32];
    uint8_t m_ReceiveKey[32];
    uint8_t m_SendKey[32];
    uint64_t m_SendCounter = 0;
};
}  // namespace NetKit
