#pragma once
// The advertising network's stand-in. Each advert (a banner, a medium rectangle or an interstitial)
// asks for an ad when it is made and when it reloads; the answer comes after the device profile's
// "advertLoadSeconds" on the host's clock: an ad, or the profile's "advertError". A loaded banner
// that is not hidden is a plain panel the root view draws at its frame; a touch that begins on it
// begins its action (the full-screen page the ad opens), and a presented interstitial covers the
// screen; either lasts until a scenario's {"advert": "finish"}. Frames are in the rendering view's
// points. Main thread only.

#include <map>
#include <string>

class DeviceProfile;
class RootView;

class AdvertDelegate
{
public:
    virtual ~AdvertDelegate() = default;
    virtual void DidLoadAd() = 0;
    virtual void DidFailToReceiveAd(const std::string& error) = 0;
    // A banner was touched; false refuses its action. The stand-in's actions stay in the application.
    virtual bool ActionShouldBegin(bool willLeaveApplication) = 0;
    // The banner's action or the interstitial ended.
    virtual void ActionDidFinish() = 0;
};

class AdvertService
{
public:
    enum class Kind
    {
        kBanner,
        kMediumRectangle,
        kInterstitial,
    };

    AdvertService(RootView& views, const DeviceProfile& profile) : m_Views(views), m_Profile(profile) {}

    // The stand-in's sizes: the banner's by content size (portrait or landscape), the medium
    // rectangle's, and the whole screen (0 x 0) for an interstitial.
    static void ContentSize(Kind kind, bool landscape, float& width, float& height);

    // A new advert asking for an ad now; its id, never 0.
    int Create(Kind kind, AdvertDelegate* delegate);
    // Gone without a word to its delegate; an action it was in ends with it.
    void Destroy(int id);
    // Forgets its ad and asks for a new one, after a wait when given (a back-off).
    void Reload(int id, double afterSeconds = 0.0);
    bool IsLoaded(int id) const;
    void SetFrame(int id, float centreX, float centreY, float width, float height);
    void SetHidden(int id, bool hidden);
    // Shows a loaded interstitial over the screen; false when it has no ad or an action is on.
    bool Present(int id);
    // The advert whose action is on (a touched banner or a presented interstitial), 0 for none.
    int GetActionAdvert() const { return m_Action; }

    // The host's clock: the answers due by then reach their delegates.
    void Advance(double now);
    // A touch began at the point: true when a loaded banner shown there took it and began its
    // action.
    bool TouchBegan(float x, float y);
    // The user ended the action; false when none was on.
    bool Finish();

private:
    struct Advert
    {
        Kind kind;
        AdvertDelegate* delegate;
        // When the pending request is answered; negative once it was.
        double answerAt;
        bool loaded = false;
        bool hidden = false;
        float centreX = 0.0f, centreY = 0.0f, width = 0.0f, height = 0.0f;
    };

    void UpdatePanels();

    RootView& m_Views;
    const DeviceProfile& m_Profile;
    std::map<int, Advert> m_Adverts;
    int m_NextId = 1;
    int m_Action = 0;
    double m_Now = 0.0;
};
