#pragma once

#include "offline/RenderTime.h"

#include <ostream>

//==============================================================================
/** vorna-render's progress line, for renders longer than five seconds of performance:
    updated in place on a terminal, else one line every ten seconds of performance. */
class RenderProgress
{
public:
    RenderProgress (std::ostream& out, bool isTerminal, RenderTime::Time totalTime);

    /** The render has reached `done`. */
    void update (RenderTime::Time done);

    /** Clears the line updated in place. */
    void finish();

    /** Renders longer than this show their progress. */
    static constexpr RenderTime::Time threshold = 5 * RenderTime::perSecond;

private:
    std::ostream& out;
    const bool terminal;
    const RenderTime::Time total;
    const bool shown;
    const RenderTime::Time step;
    RenderTime::Time nextReport;
};
