// Writes the plain font (sfnt) that a WOFF2 file carries, as FreeType rebuilds it. The client
// compiles in the plain file: every face opened from WOFF2 data is decompressed again, which
// cost as much as the rest of the start-up.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: unpack_woff2 IN.woff2 OUT.ttf\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (data.empty() || FT_Init_FreeType(&lib) != 0 ||
        FT_New_Memory_Face(lib, data.data(), FT_Long(data.size()), 0, &face) != 0) {
        std::fprintf(stderr, "unpack_woff2: cannot read %s\n", argv[1]);
        return 1;
    }
    // For WOFF and WOFF2 FreeType reads the face from a memory stream over the rebuilt font.
    const FT_Stream stream = face->stream;
    if (!stream->base || stream->size < 12) {
        std::fprintf(stderr, "unpack_woff2: %s gave no font in memory\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(stream->base), std::streamsize(stream->size));
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return out ? 0 : 1;
}
