// Synthesises the program's sample set and writes it in the shipped layout.
//
//   VornaSampleGen <folder>      e.g. <build>/VornaDemo_artefacts/Release/audio
//
// The output is the same, byte for byte, on every run.

#include "SampleSetWriter.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: VornaSampleGen <output folder>" << std::endl;
        return 2;
    }

    return samplegen::SampleSetWriter::write (argv[1], std::cerr) ? 0 : 1;
}
