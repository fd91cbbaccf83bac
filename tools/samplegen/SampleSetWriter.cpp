/*
 * Builds a complete sample set in memory, clears leftover WAV files from the target folder, then
 * writes the samples and a credits text. Rendering and encoding finish before the folder is
 * touched, so a recording that cannot be read costs nothing on disk. Item order in
 * SampleSetPlan::items() ties the stages together: the encoded bytes are matched to their paths by
 * index. Disk errors are reported to the caller's stream and end the run with false, except for a
 * stray that cannot be deleted, which is merely reported.
 */
#include "SampleSetWriter.h"

#include "SampleSetPlan.h"
#include "WavWriter.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace samplegen
{

namespace fs = std::filesystem;

namespace
{
bool writeFile (const fs::path& file, const std::vector<std::uint8_t>& bytes, std::ostream& errors)
{
    std::error_code error;
    // The result is not examined here: a folder that could not be made shows up just below, when
    // the stream fails to open.
    fs::create_directories (file.parent_path(), error);

    // Written beside the target and then renamed, so that an interrupted run never
    // leaves a half-written sample where the program would read it.
    auto temporary = file;
    // Appends to the name, so kick.wav becomes kick.wav.part in the same folder and the rename
    // stays within one file system.
    temporary += ".part";

    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());

        if (! out)
        {
            errors << "samplegen: cannot write " << temporary << std::endl;
            return false;
        }
    }

    // Replaces a file already at the target, which is how a rebuilt sample takes the place of the
    // old one.
    fs::rename (temporary, file, error);

    if (error)
    {
        errors << "samplegen: cannot move " << temporary << " to " << file << ": " << error.message() << std::endl;
        return false;
    }

    return true;
}

/** `text` broken into lines of at most 92 columns, every line after the first indented by `indent`. */
std::string wrapped (const std::string& text, size_t indent)
{
    // Reading by words collapses runs of spaces and line breaks in the source text.
    std::istringstream words (text);
    std::string result, line, word;

    while (words >> word)
    {
        // The indent counts towards the width of the first line too, as the caller has already
        // printed a label there. With an indent of 12, a 70-character line takes a 9-character
        // word (12 + 70 + 1 + 9 = 92) but not a 10-character one. A word too long for a line
        // stands alone, unbroken.
        if (! line.empty() && indent + line.size() + 1 + word.size() > 92)
        {
            result += line + "\n" + std::string (indent, ' ');
            line.clear();
        }

        line += (line.empty() ? "" : " ") + word;
    }

    return result + line;
}

// Deletes WAV files that no item names. Both sides of the comparison start from the same `folder`,
// so paths match by spelling without being resolved.
void removeStrays (const fs::path& folder, std::ostream& errors)
{
    std::set<fs::path> wanted;

    for (auto& item : SampleSetPlan::items())
        wanted.insert (folder / item.path);

    for (auto sub : { "pads", "buttons", "longSlider" })
    {
        std::error_code error;

        // On a first run the folders do not exist yet, which is no error.
        if (! fs::is_directory (folder / sub, error))
            continue;

        // Collected first and deleted afterwards, so that the directory is not changed while it is
        // being walked.
        std::vector<fs::path> strays;

        for (auto& entry : fs::recursive_directory_iterator (folder / sub, error))
            if (entry.is_regular_file() && entry.path().extension() == ".wav" && wanted.count (entry.path()) == 0)
                strays.push_back (entry.path());

        for (auto& stray : strays)
        {
            fs::remove (stray, error);

            if (error)
                errors << "samplegen: cannot remove stray " << stray << std::endl;
        }
    }
}
} // namespace

bool SampleSetWriter::write (const fs::path& folder, const DrumKits& kits, std::ostream& errors)
{
    // Everything is made before anything is written: a missing recording leaves the
    // set that is there as it was, rather than half replaced.
    std::vector<std::vector<std::uint8_t>> files;

    for (auto& item : SampleSetPlan::items())
    {
        try
        {
            files.push_back (WavWriter::encode (item, SampleSetPlan::render (item, kits)));
        }
        catch (const std::exception& e)
        {
            errors << "samplegen: " << e.what() << "\n"
                   << "samplegen: the drums and the loop are made from the recorded kits of Debian's hydrogen-drumkits package, "
                   << "looked for in " << kits.getFolder() << "; install it (tools/install-build-deps.sh does) "
                   << "or name its drumkits folder with --kits (CMake: VORNA_DRUMKITS_DIR)" << std::endl;
            return false;
        }
    }

    // Has to stay after the loop above, which can still give up, or a failed run would already
    // have deleted files.
    removeStrays (folder, errors);

    // files[i] belongs to items()[i], because the loop above pushed one entry per item in that
    // order. A failure here stops the run, with the files before it already replaced.
    for (size_t i = 0; i < files.size(); ++i)
        if (! writeFile (folder / SampleSetPlan::items()[i].path, files[i], errors))
            return false;

    const auto text = notice();
    return writeFile (folder / noticeName, std::vector<std::uint8_t> (text.begin(), text.end()), errors);
}

// Groups the paths by kit id, then prints one block per kit in the order of DrumKits::kits(). The
// prose is fixed text, so a change to the processing or the pad velocity needs a matching edit
// here.
std::string SampleSetWriter::notice()
{
    // Which files come from which kit, in set order.
    std::map<std::string, std::vector<std::string>> filesOf;

    for (auto& item : SampleSetPlan::items())
    {
        // The loop is credited to the id "pearl" directly, not through item.recording. That id
        // must be one of DrumKits::kits(), or its paths would be missing from the printed blocks.
        if (item.sound == Sound::recorded)
            filesOf[item.recording.kit].push_back (item.path);
        else if (item.sound == Sound::groove)
            filesOf["pearl"].push_back (item.path);
    }

    std::ostringstream out;
    out << "Vorna Demo Lab: the sounds of this folder and their authors\n"
           "============================================================\n\n"
           "Pad banks 0 and 1 and the drum loop are recorded drums from Debian's hydrogen-drumkits\n"
           "package. Each sound is the kit's recorded layer for velocity 100/127 (the loop: the layer\n"
           "for each hit's velocity), changed by this project's sample-set generator (tools/samplegen):\n"
           "DC removed, trimmed to its onset, pitched percussion tuned into D minor by playback rate,\n"
           "faded to silence, placed in the stereo field and levelled by loudness; the loop arranges the\n"
           "hits into one bar. The authors, titles and licences below are those that the package's\n"
           "copyright file (/usr/share/doc/hydrogen-drumkits/copyright) gives.\n";

    for (auto& kit : DrumKits::kits())
    {
        // The 12 passed to wrapped() is the width of the "  Note:     " label, so that
        // continuation lines align with the text. A kit that no item uses still gets its block,
        // with an empty list.
        out << "\n" << kit.title << "\n"
            << "  Author:   " << kit.authors << "\n"
            << "  Licence:  " << kit.licence << "\n"
            << "  Note:     " << wrapped (kit.licenceNote, 12) << "\n"
            << "  Used in:\n";

        for (auto& path : filesOf[kit.id])
            out << "    " << path << "\n";
    }

    out << "\nPad banks 2 and 3 and the cheer (buttons/cheer.wav) are the project's own synthesis.\n\n"
           "The set as a whole is part of Vorna Demo Lab and is distributed under the GNU General\n"
           "Public License, version 3 (GPL-3.0; the LICENSE file of the program's source).\n";
    return out.str();
}

} // namespace samplegen
