#pragma once
// The server's secrets: Argon2id password hashes, BLAKE2b digests of tokens, keys and guest ids
// (only digests are stored), and the random tokens themselves.

#include <cstdint>
#include <string>
#include <string_view>

namespace server
{
// Fails only when libsodium cannot start; nothing else here may run before it.
bool InitCrypto();

// Argon2id with libsodium's interactive limits; empty when hashing failed (out of memory).
std::string HashPassword(std::string_view password);
bool VerifyPassword(const std::string& hash, std::string_view password);

// 32-byte BLAKE2b digest (binary) of the text.
std::string Digest(std::string_view text);

// A room password arrives as its MD5 digest in one of two forms the game writes: standard Base64
// (24 characters) or 16 hyphen-joined hex bytes (47 characters). Both give the same 16 bytes, so
// a room made with one form opens with the other. False for any other text.
bool RoomPasswordDigest(const std::string& text, std::string& digest);

// 32 random bytes as 64 lowercase hex digits.
std::string RandomToken();
// A random positive 32-bit number.
int32_t RandomPositiveInt32();
}
