#pragma once
// The NAT facilitator: a peer that wants to reach another one connected here by its GUID asks
// (67 with the target's GUID); both are then told the other's address as seen here (68, with the
// initiator flag set for the one that asked) and punch towards each other. A target that is not
// connected here, or the asker itself, is answered with 69.

#include "Kits/Net/Services/Service.h"

namespace NetKitServices
{
class Facilitator : public Service
{
public:
    ~Facilitator() override { Stop(); }

protected:
    void Handle(NetKit::Packet& packet) override;

private:
    void TellConnectAt(const NetKit::SystemAddress& to, const NetKit::NetGUID& other,
                       const NetKit::SystemAddress& otherAddress, bool initiator);
};
}  // namespace NetKitServices
