#pragma once
// What the application object tells the shell about its life cycle; the shell's application
// controller implements it.

class Application;

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    virtual void DidFinishLaunching(Application& application) = 0;
    virtual void WillResignActive(Application& application) = 0;
    virtual void DidEnterBackground(Application& application) = 0;
    virtual void WillEnterForeground(Application& application) = 0;
    virtual void DidBecomeActive(Application& application) = 0;
    virtual void DidReceiveMemoryWarning(Application& application) = 0;
    virtual void WillTerminate(Application& application) = 0;
};
