#pragma once
// The networking kit's shared vocabulary: message identifiers, send priorities and reliabilities,
// the millisecond clock and the kit's single error sink. The kit stands below the engine, so the
// engine installs the sink that routes the kit's messages into its log; until then they go to
// standard error.

#include <cstdint>

namespace NetKit
{
typedef uint64_t Time;

// Identifiers of the kit's own messages: the first byte of a received packet, or the byte after
// the timestamp marker and its 8-byte time.
enum MessageID : uint8_t
{
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    ID_TIMESTAMP = 27,
    ID_PONG = 28,
    // NAT datagrams from the address the packet names (the kit's own; plug-ins and services take
    // them): a detection probe or query, and a punch.
    ID_NAT_PROBE = 65,
    ID_NAT_PUNCH = 66,
    ID_NAT_PUNCHTHROUGH_REQUEST = 67,
    ID_NAT_CONNECT_AT = 68,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
    ID_NAT_TYPE_DETECTION_REPLY = 106,
    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    // Byte 1: 0 no NAT, 1 full cone, 2 address-restricted, 3 port-restricted, 4 symmetric.
    ID_NAT_TYPE_DETECTION_RESULT = 108,
    ID_USER_PACKET_ENUM = 127,
};

enum PacketPriority
{
    SYSTEM_PRIORITY,
    HIGH_PRIORITY,
    MEDIUM_PRIORITY,
    LOW_PRIORITY,
};

enum PacketReliability
{
    UNRELIABLE,
    UNRELIABLE_SEQUENCED,
    RELIABLE,
    RELIABLE_ORDERED,
    RELIABLE_SEQUENCED,
};

// Monotonic milliseconds since an arbitrary start, the same clock for every peer of a process.
Time GetTime();

typedef void (*LogHandler)(const char* message, const char* file, int line);
// Null restores standard error.
void SetLogHandler(LogHandler handler);
void LogError(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
}  // namespace NetKit

#define NETKIT_ERROR(...) NetKit::LogError(__FILE__, __LINE__, __VA_ARGS__)
