// qo_artgen DIR: draws the editor's 35 bitmaps, quantises them to the shared colour table (the
// pad's glow to one of its own) and writes them to DIR as <id>-<name>.bmp.
#include "Artwork.h"
#include "BmpFile.h"
#include "Quantiser.h"

#include <cstdio>
#include <vector>

using namespace artgen;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qo_artgen OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<Picture> pictures = drawArtwork();
    std::vector<const Picture*> shared, own;
    for (const Picture& p : pictures)
        (p.ownTable ? own : shared).push_back(&p);
    const ColourTable sharedTable = buildTable(shared, kFixedEntries);
    int written = 0;
    for (const Picture& p : pictures) {
        ColourTable table = p.ownTable ? buildTable(std::vector<const Picture*>{&p}, {}) : sharedTable;
        std::string path = dir + "/" + std::to_string(p.id) + "-" + p.name + ".bmp";
        if (!writeBmp(path, p.width, p.height, indexPixels(p, table), table)) {
            std::fprintf(stderr, "qo_artgen: cannot write %s\n", path.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("qo_artgen: %d bitmaps in %s\n", written, dir.c_str());
    return 0;
}
