// The asset builder: writes every data file of System/ at build time.
//   assetbuilder build <System folder>
//   assetbuilder build-missing <System folder>   (builds only when a file of it is missing)
//   assetbuilder contact-sheet <System folder> <out folder>   (PNG review sheets)
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "art/art.h"
#include "builder.h"

int main(int argc, char** argv) {
    bool build = argc == 3 && std::strcmp(argv[1], "build") == 0;
    bool missing = argc == 3 && std::strcmp(argv[1], "build-missing") == 0;
    bool sheets = argc == 4 && std::strcmp(argv[1], "contact-sheet") == 0;
    if (!build && !missing && !sheets) {
        std::fprintf(stderr, "usage: assetbuilder build <System folder>\n"
                             "       assetbuilder build-missing <System folder>\n"
                             "       assetbuilder contact-sheet <System folder> <out folder>\n");
        return 2;
    }
    try {
        if (build)
            ab::BuildAll(argv[2]);
        else if (missing) {
            if (ab::BuildMissing(argv[2]))
                std::printf("assetbuilder: rebuilt the missing files of %s\n", argv[2]);
        } else
            ab::WriteContactSheets(argv[2], argv[3]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetbuilder: %s\n", e.what());
        return 1;
    }
}
