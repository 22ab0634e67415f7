/*
 * Computes the digest with OpenSSL's one-shot call and spells it out in hexadecimal.
 */
#include "Classes/ComputeMD5.h"

#include <cstdio>

#include <openssl/evp.h>

bool ComputeMD5(const unsigned char* data, size_t length, unsigned char digest[16])
{
    unsigned int size = 16;
    return EVP_Digest(data, length, digest, &size, EVP_md5(), nullptr) == 1;
}

std::string ComputeMD5Hex(const unsigned char* data, size_t length)
{
    unsigned char digest[16];
    if (!ComputeMD5(data, length, digest))
        return std::string();
    // Each step writes two digits and a terminator that the next overwrites; the last ends at
    // index 32.
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + i * 2, 3, "%02x", digest[i]);
    return std::string(text, 32);
}
