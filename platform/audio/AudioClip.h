#pragma once

#include <string>
#include <vector>

namespace woolly {

// A synthesised clip: mono samples in [-1, 1].
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    bool loop = false;
    std::vector<float> samples;
    float length() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }
};

} // namespace woolly
