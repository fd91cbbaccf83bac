#pragma once

#include <string>

//==============================================================================
/**
    Tells whether an X display can be opened, before JUCE tries to (it cannot start
    a GUI without one).
*/
class DisplayCheck
{
public:
    /** True when the display named by DISPLAY accepts a connection. Otherwise false,
        with a one-line reason in `reason`. */
    static bool canOpenDisplay (std::string& reason);
};
