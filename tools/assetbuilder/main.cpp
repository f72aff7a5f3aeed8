// The asset builder: writes every data file of System/ at build time.
//   assetbuilder build <System folder>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "builder.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "build") != 0) {
        std::fprintf(stderr, "usage: assetbuilder build <System folder>\n");
        return 2;
    }
    try {
        ab::BuildAll(argv[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetbuilder: %s\n", e.what());
        return 1;
    }
}
