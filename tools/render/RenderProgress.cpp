/*
 * Reports how far a render has come at even steps of performance time: update() prints once the
 * next report is due, and finish() blanks a terminal's line.
 */
#include "tools/render/RenderProgress.h"

#include "tools/render/RenderCommand.h"

// The initialisers depend on the members' order of declaration: `shown` reads `total`, `step`
// reads `terminal`, and `nextReport` reads `step`.
RenderProgress::RenderProgress (std::ostream& o, bool isTerminal, RenderTime::Time totalTime)
    : out (o), terminal (isTerminal), total (totalTime), shown (total > threshold),
      step ((terminal ? 1 : 10) * RenderTime::perSecond), nextReport (step)
{
}

void RenderProgress::update (RenderTime::Time done)
{
    if (! shown || done < nextReport || done >= total)
        return;

    // Moves on by one step only, so after a long jump the following calls report too.
    nextReport += step;
    const auto text = juce::String (RenderCommand::programName) + ": " + juce::String (RenderTime::toSeconds (done), 1) + " of "
                    + juce::String (RenderTime::toSeconds (total), 1) + " s";

    if (terminal)
        out << "\r" << text << std::flush;
    else
        out << text << std::endl;
}

void RenderProgress::finish()
{
    if (shown && terminal)
        out << "\r" << juce::String::repeatedString (" ", 60) << "\r" << std::flush;
}
