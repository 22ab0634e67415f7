#pragma once
// The messages between game peers and the relay proxy, shared by the proxy service and the
// network manager that speaks to it.

#include <cstdint>

namespace NetKit
{
const uint8_t kProxiedClientInitRequest = 132;  // client to proxy: the server it wants
const uint8_t kProxyClientMessage = 133;        // client to proxy: a message for its server
const uint8_t kProxyRelayHeader = 134;          // server to proxy: a client's address, then its message
const uint8_t kRelayedMessage = 135;            // proxy to server: a client's address, then its message
const uint8_t kProxyServerInit = 136;           // server to proxy and back: relay service
// A relayed password longer than this is refused.
const uint32_t kMaxRelayedPasswordLength = 256;
}  // namespace NetKit
