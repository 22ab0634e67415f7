/*
 * Keeps the interface orientation in step with the device's, subject to the shell's answers. A
 * device turn is recorded first and then attempted, so a refused turn can be retried later through
 * AttemptRotationToDeviceOrientation once the answers change.
 */
#include "Kits/Host/RootViewController.h"

void RootViewController::SetDeviceOrientation(int orientation)
{
    if (orientation < 1 || orientation > 4)
        return;
    m_DeviceOrientation = orientation;
    AttemptRotationToDeviceOrientation();
}

// Under the older rule a missing method refuses every rotation; under the newer one a missing
// shouldAutorotate allows it. The mask has one bit per orientation: 2, 8 and 16 stand for 1, 3 and
// 4.
bool RootViewController::MayRotateTo(int orientation) const
{
    if (!m_UsesOS60Rotation)
        return m_Answers.shouldAutorotateToInterfaceOrientation &&
               m_Answers.shouldAutorotateToInterfaceOrientation(orientation);
    if (m_Answers.shouldAutorotate && !m_Answers.shouldAutorotate())
        return false;
    // A class without the method supports every orientation but upside down, as the platform's
    // phones do.
    const unsigned supported = m_Answers.supportedInterfaceOrientations ? m_Answers.supportedInterfaceOrientations()
                                                                       : (2u | 8u | 16u);
    return (supported & (1u << orientation)) != 0;
}

void RootViewController::AttemptRotationToDeviceOrientation()
{
    const int to = m_DeviceOrientation;
    if (to == m_InterfaceOrientation || !MayRotateTo(to))
        return;
    const int from = m_InterfaceOrientation;
    // Called while the getters still report the old orientation; didRotate runs after both have
    // changed.
    if (m_Observer.willRotate)
        m_Observer.willRotate(to);
    m_InterfaceOrientation = to;
    m_StatusBarOrientation = to;
    ++m_RotationCount;
    if (m_Observer.didRotate)
        m_Observer.didRotate(from);
}

bool RootViewController::IsStatusBarHidden() const
{
    return m_Answers.prefersStatusBarHidden && m_Answers.prefersStatusBarHidden();
}

int RootViewController::GetStatusBarStyle() const
{
    return m_Answers.preferredStatusBarStyle ? m_Answers.preferredStatusBarStyle() : 0;
}
