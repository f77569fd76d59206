// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// qo_artgen DIR: draws the editor's 35 bitmaps, quantises them to the shared colour table (the
// pad's glow to one of its own) and writes them to DIR as <id>-<name>.bmp; then draws the same
// pictures at twice the resolution into DIR/2x, indexed into the same shared table, so that the
// editor's palette-relative colours mean the same at both scales.
#include "Artwork.h"
#include "BmpFile.h"
#include "Quantiser.h"

#include <cstdio>
#include <vector>

using namespace artgen;

namespace {

bool writeSet(const std::vector<Picture>& pictures, const ColourTable& sharedTable, const std::string& dir)
{
    for (const Picture& p : pictures) {
        ColourTable table = p.ownTable ? buildTable(std::vector<const Picture*>{&p}, {}) : sharedTable;
        std::string path = dir + "/" + std::to_string(p.id) + "-" + p.name + ".bmp";
        if (!writeBmp(path, p.width, p.height, indexPixels(p, table), table)) {
            std::fprintf(stderr, "qo_artgen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qo_artgen OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<Picture> pictures = drawArtwork(1);
    std::vector<const Picture*> shared;
    for (const Picture& p : pictures)
        if (!p.ownTable)
            shared.push_back(&p);
    const ColourTable sharedTable = buildTable(shared, kFixedEntries);
    if (!writeSet(pictures, sharedTable, dir) || !writeSet(drawArtwork(2), sharedTable, dir + "/2x"))
        return 1;
    std::printf("qo_artgen: %zu bitmaps in %s and %s/2x\n", pictures.size(), dir.c_str(), dir.c_str());
    return 0;
}
