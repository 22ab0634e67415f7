// The server over TLS: a client that checks the certificate logs in, and the session cookie is
// marked Secure.

#include "ServerTestSupport.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace
{
// A self-signed certificate for 127.0.0.1 and its key, as PEM files.
bool MakeCertificate(const std::string& certPath, const std::string& keyPath)
{
    // Key and certificate are both created before either is checked, and both are freed at the end
    // on every path; the free functions accept null.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok)
    {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago, so a small clock difference does not make it "not yet valid",
        // and for one hour from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, which makes the certificate self-signed; the
        // extension context below names it in both roles too.
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        // The client connects by address, so the address is entered as an IP alternative name and
        // not only as the common name.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
        // Signing comes last because the signature covers all fields set before it. X509_add_ext
        // stores a copy, so the extension is freed here even on success.
        ok = san && X509_add_ext(cert, san, -1) && X509_sign(cert, key, EVP_sha256()) > 0;
        X509_EXTENSION_free(san);
    }
    FILE* certFile = ok ? std::fopen(certPath.c_str(), "w") : nullptr;
    FILE* keyFile = ok ? std::fopen(keyPath.c_str(), "w") : nullptr;
    // The chain stops at the first failure, so a file that did not open never reaches a PEM
    // writer. The key is written without a passphrase, as the null cipher says.
    ok = certFile && keyFile && PEM_write_X509(certFile, cert) &&
         PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (certFile)
        std::fclose(certFile);
    if (keyFile)
        std::fclose(keyFile);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// libcurl may deliver the data in several pieces, none of them null-terminated, so each is
// appended by length. Returning anything but the full length would make libcurl abort the
// transfer.
size_t CollectText(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}
}

TEST(ServerTls, ServesHttpsAndMarksTheSessionCookieSecure)
{
    TempFolder folder("server-tls");
    // The files must exist before the server is constructed, since it is given only their paths.
    ASSERT_TRUE(MakeCertificate(folder / "cert.pem", folder / "key.pem"));
    server::ServerOptions options;
    options.tlsCert = folder / "cert.pem";
    options.tlsKey = folder / "key.pem";
    LoopbackServer server(options);
    ASSERT_TRUE(server.Ready()) << server.Error();

    CURL* curl = curl_easy_init();
    std::string body, headers;
    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/login";
    // A form field named json holding the URL-encoded login object; %7B, %22 and %3A are the
    // brace, quote and colon. libcurl does not copy this text, so the string has to outlive the
    // transfer.
    const std::string form =
        "json=%7B%22value%22%3A1%2C%22text%22%3A%22%22%2C%22secondText%22%3A%22%22%2C%22thirdText%22%3A%22"
        "0f8fad5b-d9cb-469f-a165-70867728950e%22%7D";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The self-signed certificate serves as its own authority here, so libcurl's default peer and
    // host checks stay on.
    curl_easy_setopt(curl, CURLOPT_CAINFO, (folder / "cert.pem").c_str()); // the certificate is checked
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectText);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    ASSERT_EQ(code, CURLE_OK) << curl_easy_strerror(code);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(body.rfind("{\"status\":0,", 0), 0u) << body;
    EXPECT_NE(headers.find("; HttpOnly; SameSite=Strict; Secure"), std::string::npos) << headers;

    GameClient plain(server.Port()); // plain HTTP to the TLS port gets no game answer
    EXPECT_NE(plain.Post("/startup", nlohmann::json{{"text", "1"}}).status, 200);
}

TEST(ServerTls, AMissingCertificateIsRefusedWithTheReason)
{
    server::ServerOptions options;
    options.tlsCert = "/nonexistent/cert.pem";
    options.tlsKey = "/nonexistent/key.pem";
    LoopbackServer server(options);
    // A failed start shows as a server that is not ready with an error text, so the reason can be
    // checked.
    EXPECT_FALSE(server.Ready());
    EXPECT_NE(server.Error().find("could not be loaded"), std::string::npos) << server.Error();
}
