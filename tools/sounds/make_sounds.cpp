// Writes the program's own event sounds: short synthesised tunes, one wave
// file (PCM, 16-bit mono, 22,050 Hz) per default sound name, into the
// directory given. Each recipe is a few notes of a waveform with a short
// fade at both ends, so no sound clicks.
//   make_sounds DIR

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Sample counts come from integer arithmetic on this rate, so a part sample is dropped: a 10 ms
// note gets 22050 * 10 / 1000 = 220 samples.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Saw, Noise };

struct Note {
    // A rest needs both values at 0, because the test for silence is made on the interpolated
    // pitch of each sample. With Wave::Noise any positive value merely switches the noise on, as
    // the 1 in mccoy.wav does.
    double startHz, endHz; // a glide when they differ; 0 is a rest
    int ms;
};

struct Recipe {
    const char* name;
    Wave wave;
    std::vector<Note> notes;
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> r{
        {"bigcukoo.wav", Wave::Sine, {{784, 784, 140}, {0, 0, 40}, {622, 622, 220}}},
        {"himan.wav", Wave::Sine, {{523, 523, 90}, {659, 659, 90}, {784, 784, 160}}},
        {"redalert.wav", Wave::Square, {{440, 880, 260}, {440, 880, 260}}},
        {"hugearpg.wav",
         Wave::Sine,
         {{262, 262, 80}, {330, 330, 80}, {392, 392, 80}, {523, 523, 200}}},
        {"thefloyd.wav", Wave::Sine, {{196, 196, 300}, {247, 247, 300}, {294, 294, 400}}},
        {"burbs.wav", Wave::Saw, {{330, 165, 350}}},
        {"whizz.wav", Wave::Sine, {{400, 2400, 220}}},
        {"lotlearn.wav",
         Wave::Sine,
         {{660, 660, 100}, {0, 0, 50}, {660, 660, 100}, {880, 880, 180}}},
        {"mccoy.wav", Wave::Noise, {{0, 0, 10}, {1, 1, 250}}},
        {"trekdoor.wav", Wave::Sine, {{300, 1200, 180}, {1200, 600, 180}}},
        {"homes.wav", Wave::Sine, {{587, 587, 120}, {494, 494, 120}, {392, 392, 200}}},
        {"nbcolor.wav", Wave::Sine, {{392, 392, 150}, {659, 659, 150}, {523, 523, 250}}},
        {"fatman2.wav", Wave::Square, {{110, 110, 200}, {98, 98, 300}}},
        {"you_rang.wav", Wave::Sine, {{147, 147, 350}, {110, 110, 450}}},
        {"longorgn.wav", Wave::Square, {{262, 262, 400}, {349, 349, 400}, {392, 392, 600}}},
        {"ohgodamn.wav", Wave::Saw, {{220, 220, 200}, {208, 208, 200}, {196, 196, 400}}},
        {"hum.wav", Wave::Sine, {{120, 120, 500}}},
        {"crekydor.wav", Wave::Saw, {{90, 140, 200}, {140, 70, 300}}},
        {"sob.wav", Wave::Sine, {{440, 330, 250}, {392, 294, 350}}},
        {"outorder.wav",
         Wave::Square,
         {{500, 500, 60}, {0, 0, 60}, {500, 500, 60}, {0, 0, 60}, {500, 500, 60}}},
        {"command.wav", Wave::Sine, {{880, 880, 70}, {1175, 1175, 110}}},
    };
    return r;
}

// Writes the low byte first whatever the host's byte order, as RIFF requires: 22050 (0x5622) goes
// out as 22 56.
void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Turns the notes into one run of samples, end to end. Phase and noise state live outside the note
// loop, so a new note carries on from where the wave stood.
std::vector<std::int16_t> synthesise(const Recipe& recipe) {
    std::vector<std::int16_t> samples;
    std::uint32_t noise = 22222; // a fixed seed: the files are the same on every build
    double phase = 0;
    for (const Note& note : recipe.notes) {
        const int count = kRate * note.ms / 1000;
        // Each ramp lasts 110 samples (about 5 ms) at most. The quarter-length cap keeps the two
        // ramps of a short note from overlapping: 220 samples give ramps of 55.
        const int fade = std::min(count / 4, kRate / 200);
        for (int i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / count;
            double hz = note.startHz + (note.endHz - note.startHz) * t;
            // Adding up a small step per sample keeps the wave continuous while hz glides; a rest
            // adds nothing and leaves the phase where it was.
            phase += 2 * kPi * hz / kRate;
            double v = 0;
            if (hz > 0) {
                switch (recipe.wave) {
                case Wave::Sine:
                    v = std::sin(phase);
                    break;
                case Wave::Square:
                    v = std::sin(phase) >= 0 ? 0.6 : -0.6;
                    break;
                case Wave::Saw:
                    // The fraction of the current cycle, 0 up to 1, is mapped to -0.6 up to 0.6; a
                    // quarter cycle gives -0.3.
                    v = std::fmod(phase / (2 * kPi), 1.0) * 1.2 - 0.6;
                    break;
                case Wave::Noise:
                    noise = noise * 1103515245u + 12345u;
                    // Fifteen bits of the generator become a value from -1 to just under 1, and
                    // the factor 1 - t lets the noise die away over the note.
                    v = (static_cast<double>((noise >> 16) & 0x7FFF) / 16384.0 - 1.0) * (1 - t);
                    break;
                }
            }
            double envelope = 1.0;
            // A fade of 0 makes both conditions false, so neither division can be by zero.
            if (i < fade) envelope = static_cast<double>(i) / fade;
            if (count - i < fade) envelope = static_cast<double>(count - i) / fade;
            // Rests are stored too, as zeros, which gives them their length. Full scale here is
            // 12000, well inside the 16-bit range.
            samples.push_back(static_cast<std::int16_t>(v * envelope * 12000));
        }
    }
    return samples;
}

std::string waveFile(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // Counts everything after this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
    // header, then the samples. 100 samples give 236.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kRate);
    // Bytes per second, followed by bytes per sample frame and bits per sample; all three must
    // change together with the sample format.
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (auto s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds DIR\n");
        return 2;
    }
    for (const auto& recipe : recipes()) {
        const std::string path = std::string(argv[1]) + "/" + recipe.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << waveFile(synthesise(recipe));
        // Flushing before the test brings out errors still held in the buffer, and a failed open
        // shows up here as well. The first failure ends the run, leaving the files already written
        // in place.
        if (!out.flush()) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
