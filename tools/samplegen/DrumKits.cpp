/*
 * Finds the recording for a kit, an instrument and a velocity, and hands out its decoded audio.
 * layer asks layerFile for the file name; that looks the kit up in the table, has instrumentsOf
 * parse the kit's drumkit.xml on first use, and picks a velocity layer. Parsed kits and decoded
 * files stay in two mutable maps, so even const calls write to the object, and calls from several
 * threads must be kept apart by the caller. Errors travel as exceptions, which problem turns into
 * text.
 */
#include "DrumKits.h"

#include "WavReader.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace samplegen
{

namespace fs = std::filesystem;

namespace
{
// Licences, as the package's copyright file (/usr/share/doc/hydrogen-drumkits/copyright)
// gives them. A kit may be used when its licence lets a GPL-3.0 program ship it: CC0,
// CC-BY, a GPL that names no version or version 2 "or later". Passed over: ForzeeStereo
// (GPL version 2 only), circAfrique and BJA_Pacific (CC-BY-SA 3.0), and the FLAC-only
// kits (Colombo, rumpf, ElectricEmpire, HardElectro1, VariBreaks, the Millo kits),
// since the set is made from WAV sources only.
const char* const unversionedGpl =
    "\"GPL\" with no version, as the kit's drumkit.xml states it (Debian's copyright file quotes this and "
    "files it under GPL-2). A work that names no version of the GPL may be used under any version that the "
    "Free Software Foundation has published (GPL-2 section 9); the set takes it under GPL-3.0.";

const std::vector<DrumKits::Kit> table {
    { "pearl", "The Black Pearl 1.0", "The Black Pearl 1.0", "Glen MacArthur", "GPL", unversionedGpl },
    { "hand", "Gimme A Hand 1.0", "Gimme A Hand 1.0", "Glen MacArthur", "GPL", unversionedGpl },
};

/** The text between `open` and `close` after `from`; npos in `from` when there is none. */
std::string between (const std::string& text, const std::string& open, const std::string& close, size_t& from, size_t limit)
{
    // With from at 0, "<min>0.2</min>" returns "0.2" and moves from to 14, just past the closing
    // tag, ready for the next search.
    const auto start = text.find (open, from);

    if (start == std::string::npos || start >= limit)
    {
        // An empty element also returns an empty string, so npos in from is the one sign that
        // nothing was found.
        from = std::string::npos;
        return {};
    }

    const auto end = text.find (close, start + open.size());

    if (end == std::string::npos || end > limit)
    {
        from = std::string::npos;
        return {};
    }

    from = end + close.size();
    return text.substr (start + open.size(), end - start - open.size());
}
} // namespace

//==============================================================================
fs::path DrumKits::defaultFolder()
{
    return "/usr/share/hydrogen/data/drumkits";
}

const std::vector<DrumKits::Kit>& DrumKits::kits()
{
    return table;
}

DrumKits::DrumKits (fs::path drumkitsFolder) : folder (std::move (drumkitsFolder)) {}

const DrumKits::Kit& DrumKits::kit (const std::string& id) const
{
    for (auto& k : table)
        if (k.id == id)
            return k;

    throw std::runtime_error ("no kit \"" + id + "\" in the set's kit table");
}

const DrumKits::Instruments& DrumKits::instrumentsOf (const Kit& k) const
{
    // std::map leaves its elements in place when others are added, so the returned reference stays
    // valid as more kits are parsed.
    if (auto found = parsed.find (k.id); found != parsed.end())
        return found->second;

    const auto xmlFile = folder / k.folder / "drumkit.xml";
    std::ifstream in (xmlFile);

    if (! in)
        throw std::runtime_error ("cannot read " + xmlFile.string());

    std::stringstream buffer;
    buffer << in.rdbuf();
    const auto xml = buffer.str();

    // drumkit.xml: <instrument> ... <name>N</name> ... <layer><filename>F</filename>
    // <min>a</min><max>b</max> ... </layer> ... </instrument>, repeated.
    Instruments instruments;
    size_t pos = 0;

    while (true)
    {
        // Works on a copy of one instrument's text, so the searches below cannot run on into the
        // next instrument.
        const auto body = between (xml, "<instrument>", "</instrument>", pos, xml.size());

        if (pos == std::string::npos)
            break;

        size_t at = 0;
        const auto name = between (body, "<name>", "</name>", at, body.size());
        // Creates the entry even if no layer follows; layerFile treats such an empty list as a
        // missing instrument. Instruments with the same name pool their layers.
        auto& layers = instruments[name];

        for (size_t l = 0;;)
        {
            const auto layer = between (body, "<layer>", "</layer>", l, body.size());

            if (l == std::string::npos)
                break;

            // Each tag is searched from the layer's start with its own position, so their order in
            // the XML does not matter.
            size_t f = 0, lo = 0, hi = 0;
            const auto file = between (layer, "<filename>", "</filename>", f, layer.size());
            const auto min = between (layer, "<min>", "</min>", lo, layer.size());
            const auto max = between (layer, "<max>", "</max>", hi, layer.size());

            // A layer lacking one of the three tags is skipped. std::stod throws on text that is
            // no number, which ends the whole parse.
            if (f != std::string::npos && lo != std::string::npos && hi != std::string::npos)
                layers.push_back ({ file, std::stod (min), std::stod (max) });
        }
    }

    if (instruments.empty())
        throw std::runtime_error (xmlFile.string() + " names no instrument");

    // Stored only after a complete parse, so a failed one is tried again on the next call.
    return parsed.emplace (k.id, std::move (instruments)).first->second;
}

std::string DrumKits::layerFile (const std::string& kitId, const std::string& instrument, double velocity) const
{
    const auto& k = kit (kitId);
    const auto& instruments = instrumentsOf (k);
    const auto found = instruments.find (instrument);

    if (found == instruments.end() || found->second.empty())
        throw std::runtime_error ((folder / k.folder / "drumkit.xml").string() + " has no instrument \"" + instrument + "\"");

    const Layer* best = nullptr;
    double bestDistance = 0.0;

    for (auto& l : found->second)
    {
        const auto inside = velocity >= l.min && velocity <= l.max;
        // The penalty of 10 puts any layer that holds the velocity ahead of those that do not, for
        // ranges within 0 to 1. At 0.45, the ranges 0 to 0.5 and 0.4 to 1 score 0.20 and 0.25, so
        // the first wins. Outside every range, the nearest centre still gets chosen.
        const auto distance = std::abs (velocity - 0.5 * (l.min + l.max)) + (inside ? 0.0 : 10.0);

        // On a tie the layer listed first in the XML stays. The list is not empty here, so best is
        // set on the first pass.
        if (best == nullptr || distance < bestDistance)
        {
            best = &l;
            bestDistance = distance;
        }
    }

    return best->file;
}

const Audio& DrumKits::layer (const std::string& kitId, const std::string& instrument, double velocity) const
{
    const auto path = folder / kit (kitId).folder / layerFile (kitId, instrument, velocity);

    // Keyed by path, so different velocities that lead to one layer share a single decoded copy.
    if (auto found = decoded.find (path); found != decoded.end())
        return found->second;

    // The comparison is case-sensitive, so a name ending in ".WAV" is refused too.
    if (path.extension() != ".wav")
        throw std::runtime_error (path.string() + ": the set is made from WAV recordings only");

    auto result = WavReader::read (path);

    if (! result)
        throw std::runtime_error (result.error);

    return decoded.emplace (path, std::move (result.audio)).first->second;
}

std::string DrumKits::problem (const std::string& kitId, const std::string& instrument, double velocity) const
{
    try
    {
        // Does the real work rather than a trial check, so after a success the recording is
        // already cached for the next layer call.
        layer (kitId, instrument, velocity);
        return {};
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
}

} // namespace samplegen
