#pragma once
// For tests without the shell's view: a responder that hands a view's touches to the touch table
// as the shell's rendering view does.

#include <vector>

#include "Kits/Host/Touch.h"
#include "Runtime/Platform/TouchTable.h"

class TouchTableResponder : public TouchResponder
{
public:
    void TouchesBegan(const std::vector<Touch*>& t, const std::vector<Touch*>& all) override { ProcessTouchEvents(t, all); }
    void TouchesMoved(const std::vector<Touch*>& t, const std::vector<Touch*>& all) override { ProcessTouchEvents(t, all); }
    void TouchesEnded(const std::vector<Touch*>& t, const std::vector<Touch*>& all) override { ProcessTouchEvents(t, all); }
    void TouchesCancelled(const std::vector<Touch*>& t, const std::vector<Touch*>& all) override
    {
        ProcessTouchEvents(t, all);
    }
};
