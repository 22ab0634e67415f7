// Feeds arbitrary bytes to the game server's multipart decoding as the voice upload form: the first
// byte picks the content type's boundary form, the rest is the body. Decoding must give fields
// that lie inside the body, or a reason; never a crash.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ServerMultipartFuzz
//   build/fuzz/Fuzz/ServerMultipartFuzz -max_total_time=600

#include "Server/Protocol/Form.h"
#include "Server/Protocol/Request.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const types[] = {"multipart/form-data; boundary=xyz", "multipart/form-data; boundary=\"xyz\"",
                                        "multipart/form-data; charset=utf-8; boundary=a", "multipart/form-data",
                                        "multipart/form-data; boundary="};
    std::string type = types[data[0] % (sizeof types / sizeof *types)];
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);

    server::FormDecodeResult form = server::DecodeMultipart(type, body);
    if (form.ok)
    {
        size_t total = 0;
        for (const server::FormField& field : form.fields)
            total += field.value.size();
        if (total > body.size())
            abort();
    }
    else if (form.error.empty())
        abort();
    server::DecodedUpload upload = server::DecodeUpload(type, body);
    if (upload.ok && (upload.bytes.size() > server::kMaxVoiceBytes || upload.key.empty()))
        abort();
    return 0;
}
