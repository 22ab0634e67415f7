/*
 * Keeps an advert's frame in step with a layout code, the parent view's bounds and the interface
 * orientation. Changes of layout, visibility or orientation are first stored in members;
 * LayoutBannerImpl then works out size, centre and origin from them and hands the frame to the
 * advert service. A banner that is not showing is moved below the parent, while during a rotation
 * the advert's own hidden flag is used instead.
 */
#include "Classes/OrvunADBanner.h"

#include <cstdio>

#include "Classes/LibEntryPoints.h"
#include "Classes/ShellEvents.h"
#include "Classes/SystemVersion.h"
#include "Kits/Host/Host.h"
#include "Runtime/Platform/TouchTable.h"

OrvunADBanner::OrvunADBanner(Host& host, View& parent, int layout, int type) : m_Host(host), m_Parent(parent)
{
    // Type 1 on an older system quietly becomes a plain banner. This is settled before Create and
    // the first layout, since both choose the advert kind by it.
    m_Medium = type == 1 && GetOSVersionFlags().isOS60OrLater;
    m_View.SetBounds(parent.GetBoundsWidth(), parent.GetBoundsHeight());
    m_Advert = host.GetAdverts().Create(m_Medium ? AdvertService::Kind::kMediumRectangle : AdvertService::Kind::kBanner,
                                        this);
    m_BannerLayout = layout;
    // Orientation comes before layout, because the content size depends on m_Landscape.
    OrientBannerImpl(host.GetRootViewController().GetStatusBarOrientation());
    LayoutBannerImpl();
    NotificationCenter& centre = host.GetNotificationCenter();
    m_WillRotate = centre.AddObserver("kOrvunViewWillRotate", [this](const Notification&) {
        m_Host.GetAdverts().SetHidden(m_Advert, true);
    });
    m_DidRotate = centre.AddObserver("kOrvunViewDidRotate", [this](const Notification& notification) {
        // A banner that was not showing stays hidden after the turn, until ShowBanner clears the
        // flag.
        m_Host.GetAdverts().SetHidden(m_Advert, !m_ShowingBanner);
        const auto* root = static_cast<const RootViewController*>(notification.object);
        OrientBannerImpl(root ? root->GetInterfaceOrientation() : m_Host.GetRootViewController().GetInterfaceOrientation());
        LayoutBannerImpl();
    });
    SetViewTouchMode(&m_View, 1);
}

OrvunADBanner::~OrvunADBanner()
{
    // Both observers capture this, so they are removed before the advert they use is destroyed.
    NotificationCenter& centre = m_Host.GetNotificationCenter();
    centre.RemoveObserver(m_WillRotate);
    centre.RemoveObserver(m_DidRotate);
    ClearViewTouchMode(&m_View);
    m_Host.GetAdverts().Destroy(m_Advert);
}

bool OrvunADBanner::IsAdLoaded() const
{
    return m_Host.GetAdverts().IsLoaded(m_Advert);
}

void OrvunADBanner::LayoutBanner(int layout)
{
    m_BannerLayout = layout;
    LayoutBannerImpl();
}

void OrvunADBanner::PositionForUserLayout(float x, float y)
{
    m_UserLayoutCenterX = x;
    m_UserLayoutCenterY = y;
    LayoutBannerImpl();
}

void OrvunADBanner::MoveToNormalizedY(float y)
{
    // The centre is half the banner's height below the wanted top edge: height 50, parent 480 and
    // y 0.5 give 25 + 240 = 265. The stored centre takes effect once the layout code is -1.
    PositionForUserLayout(m_Parent.GetBoundsWidth() / 2, m_View.GetBoundsHeight() / 2 + y * m_Parent.GetBoundsHeight());
    LayoutBanner(-1);
}

void OrvunADBanner::ShowBanner(bool show)
{
    m_Host.GetAdverts().SetHidden(m_Advert, false);
    m_ShowingBanner = show;
    LayoutBannerImpl();
}

void OrvunADBanner::OrientBannerImpl(int orientation)
{
    // Every value except 1 and 2 counts as landscape, 0 included.
    m_Landscape = orientation != 1 && orientation != 2;
}

float OrvunADBanner::LayoutX() const
{
    const float parentWidth = m_Parent.GetBoundsWidth();
    const float width = m_View.GetBoundsWidth();
    if (!m_Medium)
        return parentWidth / 2;
    if (m_BannerLayout == -1)
        return m_UserLayoutCenterX;
    // Code 9 is binary 1001: 9 >> 2 gives 2, the horizontal centre, and 9 & 3 gives 1, the bottom.
    // A field of 3 falls back to the user's centre.
    switch ((m_BannerLayout >> 2) & 3)
    {
    case 0:
        return width / 2;
    case 1:
        return parentWidth - width / 2;
    case 2:
        return parentWidth / 2;
    default:
        return m_UserLayoutCenterX;
    }
}

float OrvunADBanner::LayoutY() const
{
    const float parentHeight = m_Parent.GetBoundsHeight();
    const float height = m_View.GetBoundsHeight();
    // Tested before the manual code, so a hand-placed banner leaves the view too. With parent 480
    // and height 50 the centre is 530 and the top edge 505.
    if (!m_ShowingBanner)
        return parentHeight + height;
    if (m_BannerLayout == -1)
        return m_UserLayoutCenterY;
    switch (m_BannerLayout & (m_Medium ? 3 : 1))
    {
    case 0:
        return height / 2;
    case 1:
        return parentHeight - height / 2;
    case 2:
        return parentHeight / 2;
    default:
        return m_UserLayoutCenterY;
    }
}

// The size first, so that the place is worked out from the size the banner will have.
void OrvunADBanner::LayoutBannerImpl()
{
    float width = 0.0f;
    float height = 0.0f;
    AdvertService::ContentSize(m_Medium ? AdvertService::Kind::kMediumRectangle : AdvertService::Kind::kBanner,
                               m_Landscape, width, height);
    m_View.SetBounds(width, height);
    m_CentreX = LayoutX();
    m_CentreY = LayoutY();
    m_View.SetOrigin(m_Parent.GetOriginX() + m_CentreX - width / 2, m_Parent.GetOriginY() + m_CentreY - height / 2);
    m_Host.GetAdverts().SetFrame(m_Advert, m_CentreX, m_CentreY, width, height);
}

void OrvunADBanner::DidLoadAd()
{
    NotifyBannerLoaded();
}

void OrvunADBanner::DidFailToReceiveAd(const std::string& error)
{
    std::printf("ADBannerView error: %s\n", error.c_str());
    std::fflush(stdout);
    // A later successful load only raises the event; ShowBanner(true) is needed to bring the
    // banner back.
    m_ShowingBanner = false;
    LayoutBannerImpl();
}

bool OrvunADBanner::ActionShouldBegin(bool willLeaveApplication)
{
    if (!willLeaveApplication)
        PauseEngine(true);
    return true;
}

void OrvunADBanner::ActionDidFinish()
{
    PauseEngine(false);
    NotifyBannerClicked();
}
