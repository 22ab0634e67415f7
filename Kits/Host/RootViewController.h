#pragma once
// The main window's root view controller: it owns the interface orientation and turns it when
// the device turns, asking the shell whether it may through the rotation answers the shell adds
// at launch (as methods added to a class at run time: an empty entry is a method the class does
// not have). The status bar's orientation, visibility and style follow. Main thread only.

#include <functional>

class RootViewController
{
public:
    // The methods a controller class may be given. Interface orientations are 1 to 4.
    struct RotationAnswers
    {
        bool (*shouldAutorotateToInterfaceOrientation)(int orientation) = nullptr;
        unsigned (*supportedInterfaceOrientations)() = nullptr;
        bool (*shouldAutorotate)() = nullptr;
        bool (*prefersStatusBarHidden)() = nullptr;
        int (*preferredStatusBarStyle)() = nullptr;
    };
    // Told around each rotation the controller itself makes (not around forced ones).
    struct RotationObserver
    {
        std::function<void(int to)> willRotate;
        std::function<void(int from)> didRotate;
    };

    // True for systems from 6.0 on: they ask supportedInterfaceOrientations and shouldAutorotate;
    // older ones ask shouldAutorotateToInterfaceOrientation.
    void SetUsesOS60Rotation(bool uses) { m_UsesOS60Rotation = uses; }
    void SetRotationAnswers(const RotationAnswers& answers) { m_Answers = answers; }
    const RotationAnswers& GetRotationAnswers() const { return m_Answers; }
    void SetRotationObserver(RotationObserver observer) { m_Observer = std::move(observer); }

    // The device turned (1 to 4; face up and down and unknown values leave the interface as it
    // is). Rotates the interface when the answers allow it.
    void SetDeviceOrientation(int orientation);
    int GetDeviceOrientation() const { return m_DeviceOrientation; }
    // The platform's "attempt rotation to device orientation".
    void AttemptRotationToDeviceOrientation();

    int GetInterfaceOrientation() const { return m_InterfaceOrientation; }
    // A rotation made by the shell (a forced orientation): no questions, no observer calls.
    void SetInterfaceOrientation(int orientation) { m_InterfaceOrientation = orientation; }

    int GetStatusBarOrientation() const { return m_StatusBarOrientation; }
    void SetStatusBarOrientation(int orientation) { m_StatusBarOrientation = orientation; }
    // From the answers (visible and style 0 when the class has no such method).
    bool IsStatusBarHidden() const;
    int GetStatusBarStyle() const;

    // How many rotations the controller made itself.
    int GetRotationCount() const { return m_RotationCount; }

private:
    bool MayRotateTo(int orientation) const;

    RotationAnswers m_Answers;
    RotationObserver m_Observer;
    bool m_UsesOS60Rotation = true;
    int m_DeviceOrientation = 1;
    int m_InterfaceOrientation = 1;
    int m_StatusBarOrientation = 1;
    int m_RotationCount = 0;
};
