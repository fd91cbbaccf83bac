#pragma once

#include "Audio.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace samplegen
{

//==============================================================================
/**
    The recorded drum kits of Debian's hydrogen-drumkits package that the set is
    made from, read from the package's drumkits folder.

    Each kit is a folder holding WAV files and a drumkit.xml that names its
    instruments and, for each, the velocity range that every recorded layer
    answers. Only kits whose licence lets a GPL-3.0 program ship them, and only
    their WAV files, are used; the table in DrumKits.cpp says which and why.
*/
class DrumKits
{
public:
    /** What the notice beside the set says about a kit, from the package's copyright file. */
    struct Kit
    {
        std::string id;             // short name used in the set's tables
        std::string folder;         // folder within the drumkits folder
        std::string title;
        std::string authors;
        std::string licence;
        std::string licenceNote;    // how the licence reads in the package, and why it allows GPL-3.0
    };

    /** Where the Debian package installs its kits. */
    static std::filesystem::path defaultFolder();

    /** The kits the set draws on. */
    static const std::vector<Kit>& kits();

    explicit DrumKits (std::filesystem::path drumkitsFolder);

    const std::filesystem::path& getFolder() const noexcept { return folder; }

    /** Why `layer (kitId, instrument, velocity)` cannot be read; empty when it can. */
    std::string problem (const std::string& kitId, const std::string& instrument, double velocity) const;

    /** The recording that instrument `instrument` of kit `kitId` plays at `velocity`
        (0 to 1), as the kit's drumkit.xml maps velocities to layers; the layer whose
        range holds the velocity, the nearest centre where ranges overlap. Decoded
        once and kept. Throws std::runtime_error naming the file when it cannot. */
    const Audio& layer (const std::string& kitId, const std::string& instrument, double velocity) const;

    /** The file name that `layer` would read, without reading it. */
    std::string layerFile (const std::string& kitId, const std::string& instrument, double velocity) const;

private:
    struct Layer
    {
        std::string file;
        double min, max;
    };

    using Instruments = std::map<std::string, std::vector<Layer>>;

    const Kit& kit (const std::string& id) const;
    const Instruments& instrumentsOf (const Kit&) const;

    std::filesystem::path folder;
    mutable std::map<std::string, Instruments> parsed;
    mutable std::map<std::filesystem::path, Audio> decoded;
};

} // namespace samplegen
