#include "Server/Service/Crypto.h"

#include <sodium.h>

namespace server
{
namespace
{
// The one place that names the cost of a password hash.
const unsigned long long kPasswordOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const size_t kPasswordMemory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

bool InitCrypto()
{
    return sodium_init() >= 0;
}

std::string HashPassword(std::string_view password)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), kPasswordOps, kPasswordMemory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return hash;
}

bool VerifyPassword(const std::string& hash, std::string_view password)
{
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string Digest(std::string_view text)
{
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       nullptr, 0);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool RoomPasswordDigest(const std::string& text, std::string& digest)
{
    unsigned char bytes[16];
    size_t length = 0;
    if (text.size() == 24)
    {
        if (sodium_base642bin(bytes, sizeof bytes, text.data(), text.size(), nullptr, &length, nullptr,
                              sodium_base64_VARIANT_ORIGINAL) != 0 || length != sizeof bytes)
            return false;
    }
    else if (text.size() == 47)
    {
        for (size_t i = 0; i < 16; ++i)
        {
            if (i > 0 && text[i * 3 - 1] != '-')
                return false;
            int value = 0;
            for (size_t j = 0; j < 2; ++j)
            {
                char c = text[i * 3 + j];
                int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                           : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
                if (digit < 0)
                    return false;
                value = value * 16 + digit;
            }
            bytes[i] = static_cast<unsigned char>(value);
        }
    }
    else
        return false;
    digest.assign(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return true;
}

std::string RandomToken()
{
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

int32_t RandomPositiveInt32()
{
    return static_cast<int32_t>(randombytes_uniform(0x7fffffffu)) + 1;
}
}
