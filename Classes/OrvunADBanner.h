#pragma once
// An advert banner laid into the rendering view at an edge, a corner or the centre, or placed by
// hand; the host's advertising stand-in loads and draws it. A banner the script has not shown (or
// whose ad failed) sits just below the visible area. Its touches are measured in the rendering
// view; a touch on it pauses the engine for the advert's page, whose end resumes it and raises
// the banner-clicked event. Points of the rendering view; main thread only.
//
// Layout codes: -1 manual; else bits 0-1 the vertical place (0 top, 1 bottom, 2 centre) and bits
// 2-3 the horizontal place (0 left, 1 right, 2 centre). A plain banner is always centred
// horizontally and uses only bit 0; only the medium rectangle (type 1) uses the rest.

#include "Kits/Host/AdvertService.h"
#include "Kits/Host/NotificationCenter.h"
#include "Kits/Host/Touch.h"

class Host;

class OrvunADBanner : public AdvertDelegate
{
public:
    // initWithParent:layout:type: — in the parent's bounds, below them until shown.
    OrvunADBanner(Host& host, View& parent, int layout, int type);
    ~OrvunADBanner() override;
    OrvunADBanner(const OrvunADBanner&) = delete;
    OrvunADBanner& operator=(const OrvunADBanner&) = delete;

    void LayoutBanner(int layout);
    void PositionForUserLayout(float x, float y);
    // Placed by hand with its top edge at y (0 to 1) of the parent's height; banners stay centred
    // horizontally, so no x is taken.
    void MoveToNormalizedY(float y);
    void ShowBanner(bool show);
    bool IsAdVisible() const { return m_ShowingBanner; }
    bool IsAdLoaded() const;
    // Whether it is a medium rectangle (the system offers ad types and type 1 was asked for).
    bool IsMediumRectangle() const { return m_Medium; }
    const View& GetView() const { return m_View; }
    const View& GetParent() const { return m_Parent; }
    float GetCentreX() const { return m_CentreX; }
    float GetCentreY() const { return m_CentreY; }

    void DidLoadAd() override;
    void DidFailToReceiveAd(const std::string& error) override;
    bool ActionShouldBegin(bool willLeaveApplication) override;
    void ActionDidFinish() override;

private:
    void OrientBannerImpl(int orientation);
    void LayoutBannerImpl();
    float LayoutX() const;
    float LayoutY() const;

    Host& m_Host;
    View& m_Parent;
    View m_View{0.0f, 0.0f};
    int m_Advert = 0;
    bool m_Medium = false;
    bool m_Landscape = false;
    float m_UserLayoutCenterX = 0.0f;
    float m_UserLayoutCenterY = 0.0f;
    int m_BannerLayout = 0;
    bool m_ShowingBanner = false;
    float m_CentreX = 0.0f;
    float m_CentreY = 0.0f;
    NotificationCenter::ObserverId m_WillRotate = 0;
    NotificationCenter::ObserverId m_DidRotate = 0;
};
