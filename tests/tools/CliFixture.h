// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the end-to-end tests of the qoreverb binary share: a scratch folder per test, the
// binary run through the shell, what it prints taken line by line, and test signals written
// and read back.

#include "OutputFile.h"
#include "OutputFormat.h"
#include "SoundFile.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qoreverb {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out, err;
};

inline std::string slurp(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The text's lines, without their line ends.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class QoreverbCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qoreverb-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The tool's temporary outputs (".NAME.tmp-XXXXXX") in the scratch folder.
    int temporaries() const
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir_))
            count += entry.path().filename().string().find(".tmp-") != std::string::npos;
        return count;
    }
    bool temporaryLeft() const { return temporaries() > 0; }

    // Runs the binary, with the build's plug-in unless args name one or `withPlugin` is
    // false (for the commands that load none); arguments are shell words.
    Result run(const std::string& args, bool withPlugin = true) const
    {
        std::string plugin =
            withPlugin && args.find("--plugin") == std::string::npos ? " --plugin " QOREVERB_PLUGIN : "";
        std::string cmd = std::string(QOREVERB_EXE) + " " + args + plugin + " >" + path("stdout") + " 2>" +
            path("stderr") + " </dev/null";
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(path("stdout")), slurp(path("stderr"))};
    }

    // A burst of noise followed by silence, so the tail can be told from the input. Written
    // a second at a time, so the test's own memory stays the same for any length.
    std::string writeInput(const std::string& name, int channels, int format, double seconds = 0.5) const
    {
        const std::size_t frames = std::size_t(seconds * 44100), piece = 44100;
        OutputFile out(path(name), false);
        SoundWriter writer(out, 44100, channels, format, Dither::None);
        std::vector<float> samples;
        unsigned state = 7;
        for (std::size_t start = 0; start < frames || start == 0; start += piece) {
            samples.clear();
            for (std::size_t i = start; i < std::min(frames, start + piece); ++i)
                for (int c = 0; c < channels; ++c) {
                    state = state * 1103515245u + 12345u;
                    double envelope = i < frames / 4 ? 0.5 : 0.0;
                    samples.push_back(float(envelope * (double(state >> 8) / double(1u << 23) - 1.0)));
                }
            writer.write(samples.data(), samples.size() / std::size_t(channels));
        }
        writer.close();
        out.commit();
        return path(name);
    }

    fs::path dir_;
};

// The whole file as interleaved floats, or an empty sound when it does not open.
inline Sound readSound(const std::string& file)
{
    Sound s;
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (f == nullptr)
        return s;
    s.sampleRate = info.samplerate;
    s.channels = info.channels;
    s.format = info.format;
    // Read to the end, as a stream may state no length (or the largest there is).
    std::vector<float> piece(std::size_t(4096 * info.channels));
    while (sf_count_t n = sf_readf_float(f, piece.data(), 4096))
        s.samples.insert(s.samples.end(), piece.begin(), piece.begin() + n * info.channels);
    sf_close(f);
    return s;
}

inline std::size_t frames(const Sound& s) { return s.channels > 0 ? s.samples.size() / std::size_t(s.channels) : 0; }

inline double rms(const Sound& s, std::size_t fromFrame, std::size_t toFrame)
{
    double sum = 0;
    for (std::size_t i = fromFrame * 2; i < toFrame * 2; ++i)
        sum += double(s.samples[i]) * s.samples[i];
    return std::sqrt(sum / double((toFrame - fromFrame) * 2));
}

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

inline Picture readPng(const std::string& file)
{
    Picture p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.pixels.push_back(
                    reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] & 0xFFFFFF);
    }
    cairo_surface_destroy(s);
    return p;
}

} // namespace qoreverb
