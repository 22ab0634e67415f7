#pragma once
// The NAT facilitator: a peer that wants to reach another one connected here by its GUID asks
// (67 with the target's GUID); both are then told the other's address as seen here (68, with the
// initiator flag set for the one that asked) and punch towards each other. A target that is not
// connected here, or the asker itself, is answered with 69; one whose connection here ends while
// the two are still punching is reported to the asker with 71 and its GUID.

#include <vector>

#include "Kits/Net/NetKit.h"
#include "Kits/Net/Services/Service.h"

namespace NetKitServices
{
class Facilitator : public Service
{
public:
    ~Facilitator() override { Stop(); }

protected:
    void Handle(NetKit::Packet& packet) override;
    void Poll() override;

private:
    // A punch-through between the two, still going until the time given.
    struct Attempt
    {
        NetKit::SystemAddress initiator;
        NetKit::NetGUID target;
        NetKit::SystemAddress targetAddress;
        NetKit::Time until;
    };
    void Forget(const NetKit::SystemAddress& peer);

    void TellConnectAt(const NetKit::SystemAddress& to, const NetKit::NetGUID& other,
                       const NetKit::SystemAddress& otherAddress, bool initiator);

    std::vector<Attempt> m_Attempts;
};
}  // namespace NetKitServices
