// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qo_lv2gen OUTDIR DSP_BINARY UI_BINARY: writes the LV2 bundle's manifest.ttl, QoReverb.ttl and
// presets.ttl into OUTDIR. Each file is written beside its place and renamed into it, so a
// failed run leaves no half-written description.
#include "BundleTurtle.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out << text;
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: qo_lv2gen OUTDIR DSP_BINARY UI_BINARY\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"manifest.ttl", lv2gen::manifestTurtle(argv[2], argv[3])},
        {"QoReverb.ttl", lv2gen::pluginTurtle()},
        {"presets.ttl", lv2gen::presetsTurtle()},
    };
    for (const auto& file : files) {
        if (!writeFile(dir / file.name, file.text)) {
            std::fprintf(stderr, "qo_lv2gen: cannot write %s\n", (dir / file.name).c_str());
            return 2;
        }
    }
    return 0;
}
