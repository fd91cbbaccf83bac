#include "Crowd.h"

#include "Biquad.h"
#include "Dsp.h"
#include "FormantVoice.h"
#include "Room.h"

#include <algorithm>
#include <cmath>

namespace samplegen
{

Audio Crowd::cheer (double rate, int frames, Random& random)
{
    // The whole cheer fits its file: the voices come in within 40 ms, shout, and have
    // died away (with the room) before the final fade takes what is left to silence.
    Audio out (1, frames, rate);
    const auto length = frames / rate;
    const int voices = 9;

    for (int v = 0; v < voices; ++v)
    {
        const auto female = v % 3 == 1;
        const auto woo = v % 2 == 0;
        const auto base = female ? random.range (250.0, 330.0) : random.range (135.0, 195.0);
        const auto onset = random.range (0.0, 0.04);
        const auto wobble = random.range (0.0, Dsp::twoPi);
        const auto gain = random.range (0.55, 1.0);

        FormantVoice::Part part;
        part.formantScale = female ? 1.16 : 1.0;
        part.breath = random.range (0.2, 0.35);   // shouting is breathy
        const auto fall = 0.13 * length;    // about 33 ms for the set's quarter-second cheer
        part.level = [gain, fall] (double t) { return gain * Dsp::attackDecay (t, 0.03, fall); };

        if (woo)
        {
            // "Woo": rounded lips, the pitch thrown upwards.
            part.pitch = [base, wobble] (double t)
            {
                return base * (1.0 + 0.35 * (1.0 - std::exp (-t / 0.07))) * (1.0 + 0.02 * std::sin (Dsp::twoPi * 7.0 * t + wobble));
            };
            part.vowel = [] (double t) { return FormantVoice::Vowel::mix (FormantVoice::oo, FormantVoice::oh, std::min (1.0, t / 0.2) * 0.4); };
        }
        else
        {
            // "Yeah": the tongue glides from ee through eh to ah, the pitch falls from high.
            part.pitch = [base, wobble] (double t)
            {
                return base * (1.3 - 0.25 * std::min (1.0, t / 0.18)) * (1.0 + 0.02 * std::sin (Dsp::twoPi * 6.0 * t + wobble));
            };
            part.vowel = [] (double t)
            {
                const auto x = std::min (1.0, t / 0.14);
                return x < 0.4 ? FormantVoice::Vowel::mix (FormantVoice::ee, FormantVoice::eh, x / 0.4)
                               : FormantVoice::Vowel::mix (FormantVoice::eh, FormantVoice::ah, (x - 0.4) / 0.6);
            };
        }

        const auto start = (int) (onset * rate);
        FormantVoice::render (out[0], rate, start, frames - start, part, random);
    }

    // A few claps among the voices.
    for (int c = 0; c < 5; ++c)
    {
        const auto at = (int) (random.range (0.0, 0.5 * length) * rate);
        const auto level = random.range (0.4, 0.8);
        Biquad band (Biquad::Type::bandPass, rate, random.range (900.0, 1600.0), 1.0);

        for (int i = 0; at + i < frames && i < (int) (0.05 * rate); ++i)
        {
            const auto t = i / rate;
            const auto env = std::max (Dsp::attackDecay (t, 0.0004, 0.003), 0.5 * Dsp::attackDecay (t - 0.006, 0.001, 0.012));
            out[0][(size_t) (at + i)] += level * 4.5 * env * band.process (random.bipolar());
        }
    }

    Room::apply (out, Room::Settings { 0.8, 0.25, 5000.0, 0.6, 0.4 }, 0.25);
    return out;
}

} // namespace samplegen
