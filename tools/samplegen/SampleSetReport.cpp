// The figures of a built sample set, beside those of the recorded kits it is made from:
// per bank the loudness spread, peaks, DC and tail levels; for the kick and the snare
// their decay one sixteenth after the peak and their spectral centroid.
//
//   SampleSetReport <set folder> [--kits <drumkits folder>]
//
// Loudness is Measure::loudness (the loudest 400 ms, K-weighted, LUFS, as the sampler
// starts a note); tail is the RMS of the last 10 ms, dBFS.

#include "DrumKits.h"
#include "Measure.h"
#include "RecordedHits.h"
#include "SampleSetPlan.h"
#include "WavReader.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace samplegen;

struct Row
{
    std::string name;
    double loudness, peak, dc, tail, decay, centroid, above4k;
};

Row measure (const std::string& name, const Audio& a)
{
    return { name, Measure::loudness (a), Measure::peakDb (a), Measure::dc (a), Measure::tailDb (a),
             Measure::decayAfterSixteenthDb (a), Measure::centroidHz (a), Measure::shareAbove (a, 4000.0) };
}

void printRow (const Row& r)
{
    std::printf ("  %-44s %7.1f %7.1f %8.4f %7.1f %7.1f %8.0f %6.2f\n", r.name.c_str(), r.loudness, r.peak, r.dc, r.tail,
                 r.decay, r.centroid, r.above4k);
}

void printSummary (const std::string& title, const std::vector<Row>& rows)
{
    std::vector<double> loud;
    double peakLo = 1e9, peakHi = -1e9, dc = 0.0, tail = -1e9;

    for (auto& r : rows)
    {
        loud.push_back (r.loudness);
        peakLo = std::min (peakLo, r.peak);
        peakHi = std::max (peakHi, r.peak);
        dc = std::max (dc, r.dc);
        tail = std::max (tail, r.tail);
    }

    std::sort (loud.begin(), loud.end());
    std::printf ("%s: loudness %.1f to %.1f LUFS (spread %.1f dB, median %.1f); peaks %.1f to %.1f dBFS; "
                 "largest DC %.4f; loudest tail %.1f dBFS\n",
                 title.c_str(), loud.front(), loud.back(), loud.back() - loud.front(), loud[loud.size() / 2], peakLo, peakHi, dc, tail);
}

const char* const header = "  file                                          LUFS   peak      DC    tail  dB@1/16  centroid  >4kHz\n";
} // namespace

int main (int argc, char* argv[])
{
    if (! (argc == 2 || (argc == 4 && std::string (argv[2]) == "--kits")))
    {
        std::fprintf (stderr, "usage: SampleSetReport <set folder> [--kits <drumkits folder>]\n");
        return 2;
    }

    const std::filesystem::path set = argv[1];
    const DrumKits kits (argc == 4 ? std::filesystem::path (argv[3]) : DrumKits::defaultFolder());
    std::map<std::string, std::vector<Row>> groups;
    bool failed = false;

    for (auto& item : SampleSetPlan::items())
    {
        const auto read = WavReader::read (set / item.path);

        if (! read)
        {
            std::fprintf (stderr, "%s\n", read.error.c_str());
            failed = true;
            continue;
        }

        const auto group = item.path.rfind ("pads/", 0) == 0 ? "bank " + item.path.substr (5, 1) : std::string ("cheer and loop");
        groups[group].push_back (measure (item.path, read.audio));
    }

    std::printf ("The built set (%s)\n%s", set.string().c_str(), header);

    for (auto& [group, rows] : groups)
    {
        for (auto& r : rows)
            printRow (r);

        printSummary (group, rows);
    }

    // The recorded kits as the package has them: the layers that the pads take, raw.
    std::printf ("\nThe recorded layers, raw (%s)\n%s", kits.getFolder().string().c_str(), header);
    std::vector<Row> raw[2];

    for (auto& item : SampleSetPlan::items())
    {
        if (item.sound != Sound::recorded)
            continue;

        try
        {
            const auto& r = item.recording;
            const auto row = measure (r.kit + ": " + kits.layerFile (r.kit, r.instrument, RecordedHits::padVelocity),
                                      kits.layer (r.kit, r.instrument, RecordedHits::padVelocity));
            printRow (row);
            raw[item.path[5] - '0'].push_back (row);
        }
        catch (const std::exception& e)
        {
            std::fprintf (stderr, "%s\n", e.what());
            failed = true;
        }
    }

    for (int b = 0; b < 2; ++b)
        if (! raw[b].empty())
            printSummary ("raw layers of bank " + std::to_string (b), raw[b]);

    return failed ? 1 : 0;
}
