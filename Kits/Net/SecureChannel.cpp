/*
 * Encrypts and opens the packets of one connection. The constructor makes a key pair, and one of
 * the Derive calls must succeed with the other side's public key before Seal or Open is used. Seal
 * numbers each packet per channel and writes that number in front of the ciphertext; Open rebuilds
 * the nonce from it, checks the tag and only then consults the channel's replay window.
 */
#include "Kits/Net/SecureChannel.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>

namespace NetKit
{
namespace
{
// The counter fills the first 8 bytes, lowest byte first, and the rest stay zero. Both directions
// of the code must build it alike, or no packet opens.
void CounterNonce(uint64_t counter, uint8_t nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES])
{
    memset(nonce, 0, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    for (int i = 0; i < 8; ++i)
        nonce[i] = uint8_t(counter >> (8 * i));
}
}  // namespace

static_assert(SecureChannel::kPublicKeyBytes == crypto_kx_PUBLICKEYBYTES, "key size");
// The header spells the sizes as plain numbers; a libsodium with different ones stops the build
// here.
static_assert(SecureChannel::kOverhead == 8 + crypto_aead_xchacha20poly1305_ietf_ABYTES, "overhead");

SecureChannel::SecureChannel()
{
    // sodium_init is safe to repeat and only fails when no random source exists.
    if (sodium_init() < 0)
        abort();
    crypto_kx_keypair(m_PublicKey, m_SecretKey);
}

SecureChannel::~SecureChannel()
{
    sodium_memzero(m_SecretKey, sizeof(m_SecretKey));
    sodium_memzero(m_ReceiveKey, sizeof(m_ReceiveKey));
    sodium_memzero(m_SendKey, sizeof(m_SendKey));
}

// One side must derive as client and the other as server, since each one's send key is the other's
// receive key.
bool SecureChannel::DeriveAsClient(const uint8_t* serverPublicKey)
{
    return crypto_kx_client_session_keys(m_ReceiveKey, m_SendKey, m_PublicKey, m_SecretKey, serverPublicKey) == 0;
}

bool SecureChannel::DeriveAsServer(const uint8_t* clientPublicKey)
{
    return crypto_kx_server_session_keys(m_ReceiveKey, m_SendKey, m_PublicKey, m_SecretKey, clientPublicKey) == 0;
}

namespace
{
const unsigned kChannelShift = 56;
}

// The first packet on channel 2 gets counter 0x0200000000000001. Channels never share a nonce
// under the one send key, because the top byte differs.
std::vector<uint8_t> SecureChannel::Seal(uint8_t channel, const uint8_t* data, size_t length)
{
    // Counters start at 1, so that 0 is never seen and a window starts empty.
    const uint64_t counter = uint64_t(channel) << kChannelShift | ++m_SendCounters[channel];
    std::vector<uint8_t> packet(8 + length + crypto_aead_xchacha20poly1305_ietf_ABYTES);
    for (int i = 0; i < 8; ++i)
        packet[i] = uint8_t(counter >> (8 * i));
    uint8_t nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    CounterNonce(counter, nonce);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(packet.data() + 8, &written, data, length, nullptr, 0, nullptr, nonce,
                                               m_SendKey);
    return packet;
}

SecureChannel::Opened SecureChannel::Open(uint8_t channel, const uint8_t* packet, size_t length,
                                          std::vector<uint8_t>& output)
{
    // Also keeps length - kOverhead below from wrapping around.
    if (length < kOverhead || channel >= kChannels)
        return kFailedCheck;
    uint64_t counter = 0;
    for (int i = 0; i < 8; ++i)
        counter |= uint64_t(packet[i]) << (8 * i);
    uint8_t nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    CounterNonce(counter, nonce);
    std::vector<uint8_t> plain(length - kOverhead);
    unsigned long long written = 0;
    // The counter is covered as well: a changed one gives another nonce, and the tag no longer
    // fits.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &written, nullptr, packet + 8, length - 8, nullptr, 0,
                                                   nonce, m_ReceiveKey) != 0)
        return kFailedCheck;
    // Only a packet that opened moves the window, so that no stranger can move it.
    if (counter >> kChannelShift != channel)
        return kRepeated;
    Window& window = m_Received[channel];
    const uint64_t number = counter & ((uint64_t(1) << kChannelShift) - 1);
    if (number > window.newest)
    {
        const uint64_t ahead = number - window.newest;
        // Going from newest 5 to 8 shifts by 3, so bit 3 now stands for 5 and bit 0 for 8. A jump
        // of 64 or more forgets the old bits, and shifting a 64-bit value that far would be
        // undefined.
        window.seen = ahead >= kReplayWindow ? 1 : window.seen << ahead | 1;
        window.newest = number;
    }
    else
    {
        const uint64_t behind = window.newest - number;
        // With newest 8, number 6 is looked up in bit 2. The range test must precede the shift.
        if (number == 0 || behind >= kReplayWindow || (window.seen >> behind & 1))
            return kRepeated;
        window.seen |= uint64_t(1) << behind;
    }
    output.swap(plain);
    return kOpenedOk;
}
}  // namespace NetKit
