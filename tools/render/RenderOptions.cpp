/*
 * Turns the argument list into a RenderOptions in one pass from left to right, then checks the
 * rules that span several options. Paths are taken relative to the working directory, and times
 * pass a strict check of their spelling before they are converted. The options are filled in as
 * the pass goes, so after a failure they hold what was read before the bad argument. No named file
 * is opened here.
 */
#include "tools/render/RenderOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
// An absolute path comes back as it is; a relative one is taken from the folder the command was
// started in.
juce::File resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

/** True when `s` is a plain decimal number: digits with at most one point, and at most a
    decimal exponent ("1.5", ".25", "2e3"); not hexadecimal ("0x10"), "inf" or "nan", which
    strtod would also take. */
bool isDecimal (const std::string& s)
{
    size_t i = 0, digits = 0;

    // Moves the shared `i` past a run of digits and returns how many there were, so the caller can
    // tell an empty run from a real one.
    auto skipDigits = [&]
    {
        size_t n = 0;

        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            ++n;

        return n;
    };

    digits += skipDigits();

    if (i < s.size() && s[i] == '.')
    {
        ++i;
        digits += skipDigits();
    }

    // The digits on both sides of the point count together: "5." and ".5" pass, "." does not. A
    // sign stops the scan at once, so "-1" has no digits here and is refused, which keeps negative
    // times out.
    if (digits == 0)
        return false;

    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        ++i;

        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;

        // An exponent needs a digit of its own: "2e" and "2e+" are refused.
        if (skipDigits() == 0)
            return false;
    }

    // Leftover characters, such as the second point of "1.2.3", make it no number.
    return i == s.size();
}

/** A time in seconds: a plain decimal number, not negative. */
bool parseSeconds (const juce::String& text, double& seconds)
{
    // Trimmed, so that a list may have spaces after its commas: "1.5, 12".
    const auto s = text.trim().toStdString();

    if (! isDecimal (s))
        return false;

    // strtod reports a range error through errno but does not clear it on success, so an old value
    // would look like a failure. "1e999" is spelt correctly and is caught only here.
    errno = 0;
    const auto value = std::strtod (s.c_str(), nullptr);

    if (errno != 0 || ! std::isfinite (value))
        return false;

    seconds = value;
    return true;
}

// Appends to `times`, so an option given twice adds up: "--png-at 1 --png-at 2,3" gives 1, 2 and
// 3, in the order given and with repeats kept. An empty item, as in "1,,2", is a failure.
juce::Result parseTimes (const juce::String& option, const juce::String& text, std::vector<double>& times)
{
    for (const auto& item : juce::StringArray::fromTokens (text, ",", ""))
    {
        double seconds = 0.0;

        if (! parseSeconds (item, seconds))
            return juce::Result::fail (option + " takes times in seconds separated by commas, such as 1.5,12; \""
                                       + text + "\" is not");

        times.push_back (seconds);
    }

    return juce::Result::ok();
}
} // namespace

//==============================================================================
juce::Result RenderOptions::parse (const juce::StringArray& args, RenderOptions& options)
{
    bool hasInput = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // The pass goes on after --help and --version, so a bad argument behind them is still
        // reported.
        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
            continue;
        }

        if (arg == "--version")
        {
            options.version = true;
            continue;
        }

        // A lone "-" is taken as a file of that name, not as standard input.
        if (! arg.startsWith ("-") || arg == "-")
        {
            if (hasInput)
                return juce::Result::fail ("give one performance file; \"" + arg + "\" is a second one");

            options.input = resolve (arg);
            hasInput = true;
            continue;
        }

        // --name VALUE or --name=VALUE
        const auto name = arg.upToFirstOccurrenceOf ("=", false, false);
        juce::String value;

        // Names are checked before their values are read, and the chain below relies on it: its
        // last branch takes any name not tested above it for --png-every. A name added here needs
        // its own branch there.
        static const juce::StringArray known { "--wav", "--png-dir", "--png-every", "--png-at", "--midi-out",
                                               "--mute-at", "--samples" };

        if (! known.contains (name))
            return juce::Result::fail ("unknown option " + name);

        // The value starts after the first "=", so "--wav=a=b" names the file "a=b". Without "=",
        // the next argument is taken whatever it looks like, even if it begins with "-", and `i`
        // moves past it.
        if (arg.containsChar ('='))
            value = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return juce::Result::fail (name + " needs a value");

        if (value.isEmpty())
            return juce::Result::fail (name + " needs a value");

        // A path given twice keeps the last one. The lower limit on --png-every also refuses 0, so
        // after a successful parse a pngEvery of 0 means that the option was not given.
        if (name == "--wav")            options.wav = resolve (value);
        else if (name == "--png-dir")   options.pngDir = resolve (value);
        else if (name == "--midi-out")  options.midiOut = resolve (value);
        else if (name == "--samples")   options.samples = resolve (value);
        else if (name == "--png-at")    { if (auto r = parseTimes (name, value, options.pngAt); r.failed()) return r; }
        else if (name == "--mute-at")   { if (auto r = parseTimes (name, value, options.muteAt); r.failed()) return r; }
        else if (! parseSeconds (value, options.pngEvery) || options.pngEvery < 0.001)
            return juce::Result::fail ("--png-every takes an interval in seconds of at least 0.001; \"" + value + "\" is not");
    }

    // Help and version need no performance file, so the checks below do not apply to them.
    if (options.help || options.version)
        return juce::Result::ok();

    if (! hasInput)
        return juce::Result::fail ("give a performance file to render");

    // A default juce::File stands for a path not given. The folder and the times are of use only
    // together, so either one without the other is refused.
    const bool wantsPictures = options.pngEvery > 0.0 || ! options.pngAt.empty();

    if (options.pngDir != juce::File() && ! wantsPictures)
        return juce::Result::fail ("--png-dir needs --png-every or --png-at to say when to take pictures");

    if (wantsPictures && options.pngDir == juce::File())
        return juce::Result::fail ("--png-every and --png-at need --png-dir to say where the pictures go");

    return juce::Result::ok();
}

// Plain text, not built from the parser's list: a changed option or limit must be changed here
// too.
juce::String RenderOptions::usage()
{
    return "usage: vorna-render PERFORMANCE.mid [options]\n"
           "\n"
           "Plays a recorded controller performance (a Standard MIDI File, format 0 or 1, of what\n"
           "the controller sends) through Vorna Demo Lab without a controller or sound card, and\n"
           "writes what the program would play, show and send. The same file always gives the\n"
           "same bytes.\n"
           "\n"
           "  --wav FILE            the sound: 32-bit float stereo WAV at 44100 Hz\n"
           "  --png-dir DIR         pictures of the whole surface (726 x 549 PNG), named\n"
           "                        surface-<milliseconds, 7 digits>.png, taken\n"
           "    --png-every SECONDS   every SECONDS from the start, and/or\n"
           "    --png-at T1,T2,...    at these times, in seconds\n"
           "  --midi-out FILE       what the program sends to the controller (preset command,\n"
           "                        answers, level feedback): a Standard MIDI File whose ticks\n"
           "                        are milliseconds\n"
           "  --mute-at T1,T2,...   toggles the Audio menu's mute at these times, in seconds\n"
           "  --samples DIR         the sample set (default: the one beside the program)\n"
           "  --help                this text\n"
           "  --version             the program's version\n"
           "\n"
           "Exit status: 0 done, 1 the input or an output failed (nothing is written), 2 bad usage.\n";
}
