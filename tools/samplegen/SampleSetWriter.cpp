#include "SampleSetWriter.h"

#include "SampleSetPlan.h"
#include "WavWriter.h"

#include <fstream>
#include <set>
#include <system_error>

namespace samplegen
{

namespace fs = std::filesystem;

namespace
{
bool writeFile (const fs::path& file, const std::vector<std::uint8_t>& bytes, std::ostream& errors)
{
    std::error_code error;
    fs::create_directories (file.parent_path(), error);

    // Written beside the target and then renamed, so that an interrupted run never
    // leaves a half-written sample where the program would read it.
    auto temporary = file;
    temporary += ".part";

    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());

        if (! out)
        {
            errors << "samplegen: cannot write " << temporary << std::endl;
            return false;
        }
    }

    fs::rename (temporary, file, error);

    if (error)
    {
        errors << "samplegen: cannot move " << temporary << " to " << file << ": " << error.message() << std::endl;
        return false;
    }

    return true;
}

void removeStrays (const fs::path& folder, std::ostream& errors)
{
    std::set<fs::path> wanted;

    for (auto& item : SampleSetPlan::items())
        wanted.insert (folder / item.path);

    for (auto sub : { "pads", "buttons", "longSlider" })
    {
        std::error_code error;

        if (! fs::is_directory (folder / sub, error))
            continue;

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

bool SampleSetWriter::write (const fs::path& folder, std::ostream& errors)
{
    removeStrays (folder, errors);

    for (auto& item : SampleSetPlan::items())
    {
        const auto audio = SampleSetPlan::render (item);

        if (! writeFile (folder / item.path, WavWriter::encode (item, audio), errors))
            return false;
    }

    return true;
}

} // namespace samplegen
