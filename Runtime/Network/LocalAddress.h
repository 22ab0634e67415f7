#pragma once
// This device's own IPv4 addresses, found through the operating system on the main thread.
// Nothing here sends a packet.

#include <cstdint>
#include <string>

const int kMaxInterfaceAddresses = 10;
const int kInterfaceAddressLength = 16;
typedef char InterfaceAddressList[kMaxInterfaceAddresses][kInterfaceAddressLength];

// The address a UDP socket connected towards the probe address would send from; the interface
// list's first address when that fails; "0.0.0.0" when there is none.
std::string GetLocalIP();
// The public IPv4 address GetLocalIP connects a socket towards (port 80) to choose the outgoing
// interface. By default one of the documentation range, since nothing is sent to it.
void SetLocalIPProbeAddress(const char* dottedIPv4);
const char* GetLocalIPProbeAddress();

// The IPv4 addresses of the interfaces that are up, in the system's order, without
// "127.0.0.1"; at most 10. Returns how many were listed.
int GetInterfaceAddresses(InterfaceAddressList& list);
// The address in network byte order.
bool IsPublicAddress(uint32_t address);
// Whether the last listed interface address is public.
bool HavePublicAddress();
