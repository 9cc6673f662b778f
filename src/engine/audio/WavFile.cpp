/*
 * Builds the whole WAV image in memory, a 44-byte header and then the samples, and writes it with
 * one call. The helpers put the low byte first whatever the host's byte order.
 */
#include "engine/audio/WavFile.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace engine::audio {

namespace {

// 0x1234 is stored as 0x34, 0x12.
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Copies exactly four characters, without the terminator.
void put_tag(std::vector<char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

engine::data::Result<void> write_wav(const Clip& clip, const std::string& path) {
    const auto channels = static_cast<std::uint16_t>(clip.channels());
    const auto data_bytes = static_cast<std::uint32_t>(clip.pcm().size() * 2);
    std::vector<char> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    // This size leaves out the RIFF tag and the field itself: 44 - 8 = 36.
    put32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, channels);
    put32(out, Clip::kSampleRate);
    // Bytes per second; stereo at 48 kHz gives 192000.
    put32(out, Clip::kSampleRate * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    put_tag(out, "data");
    put32(out, data_bytes);
    // The cast keeps the bit pattern, so -2 is written as 0xFFFE.
    for (std::int16_t v : clip.pcm()) put16(out, static_cast<std::uint16_t>(v));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return engine::data::Error::failed("cannot create " + path);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) return engine::data::Error::failed("cannot write " + path);
    return {};
}

}  // namespace engine::audio
