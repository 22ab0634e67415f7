/*
 * Ties the indicator's visibility to an object's life: building it shows the spinner on the root
 * view, destroying it hides the spinner. s_Indicator owns the one instance, so a filled pointer is
 * what makes a second request do nothing.
 */
#include "Classes/UI/ActivityIndicator.h"

#include <memory>

#include "Classes/EngineForwarders.h"
#include "Classes/LibEntryPoints.h"
#include "Kits/Host/Host.h"

namespace
{
std::unique_ptr<ActivityIndicator> s_Indicator;
}

ActivityIndicator::ActivityIndicator(RootView& views, View* view, int style) : m_Views(views), m_View(view), m_Style(style)
{
    // The centre given here is a placeholder; LayoutSubviews sets the real one at once.
    m_Views.ShowActivityIndicator(m_Style, 0.0f, 0.0f);
    LayoutSubviews();
}

ActivityIndicator::~ActivityIndicator()
{
    m_Views.HideActivityIndicator();
}

ActivityIndicator* ActivityIndicator::Instance()
{
    return s_Indicator.get();
}

void ActivityIndicator::LayoutSubviews()
{
    float x = m_Views.GetBoundsWidth() * 0.5f;
    float y = m_Views.GetBoundsHeight() * 0.5f;
    if (m_View)
    {
        // The origin is added because the centre is in root view coordinates: a view 200 wide at x
        // 100 gives 200.
        x = m_View->GetOriginX() + m_View->GetBoundsWidth() * 0.5f;
        y = m_View->GetOriginY() + m_View->GetBoundsHeight() * 0.5f;
    }
    m_Views.SetActivityIndicatorCentre(x, y);
}

void ShowActivityIndicator(View* view, int style)
{
    if (s_Indicator || style < 0)
        return;
    s_Indicator = std::make_unique<ActivityIndicator>(GetShellHost().GetRootView(), view, style);
}

void ShowLoadingIndicator(View* view)
{
    ShowActivityIndicator(view, GetActivityIndicatorStyle());
}

void HideActivityIndicator()
{
    s_Indicator.reset();
}
