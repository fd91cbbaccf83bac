/*
 * Makes a trial connection to the X server and closes it at once.
 */
#include "app/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

bool DisplayCheck::canOpenDisplay (std::string& reason)
{
    const char* name = std::getenv ("DISPLAY");

    // An empty DISPLAY gets the same answer as a missing one.
    if (name == nullptr || *name == '\0')
    {
        reason = "no X display: DISPLAY is not set";
        return false;
    }

    if (Display* display = XOpenDisplay (name))
    {
        XCloseDisplay (display);
        return true;
    }

    reason = std::string ("cannot open X display \"") + name + "\"";
    return false;
}
