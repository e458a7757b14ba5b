// Font files read through pread(): what cannot be a font file, the same
// glyphs as FreeType's own file access, and a file cut short under an open face.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gdi/font_file_stream.h"

namespace velmora::gdi {
namespace {

namespace fs = std::filesystem;

// The file fontconfig gives for a family, as the program would use it.
std::string font_file_for(const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
    if (match) FcPatternDestroy(match);
    return path;
}

struct Library {
    Library() { FT_Init_FreeType(&get); }
    ~Library() { FT_Done_FreeType(get); }
    FT_Library get = nullptr;
};

struct GlyphShape {
    long advance = 0;
    int width = 0;
    int rows = 0;
    std::vector<unsigned char> pixels;
    bool operator==(const GlyphShape&) const = default;
};

GlyphShape shape(FT_Face face, char32_t code) {
    GlyphShape g;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) return g;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    g.advance = face->glyph->advance.x;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    for (int y = 0; y < g.rows; ++y)
        g.pixels.insert(g.pixels.end(), bitmap.buffer + y * bitmap.pitch, bitmap.buffer + y * bitmap.pitch + g.width);
    return g;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "velmora-font-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(FontFileStream, OnlyANonEmptyRegularFileOpens) {
    TempFolder folder;
    const fs::path empty = folder.path() / "empty.ttf";
    std::ofstream(empty).close();
    EXPECT_EQ(FontFileStream::open((folder.path() / "missing.ttf").string()), nullptr);
    EXPECT_EQ(FontFileStream::open(folder.path().string()), nullptr);
    EXPECT_EQ(FontFileStream::open(empty.string()), nullptr);
}

TEST(FontFileStream, NotAFontFailsToOpenAsAFace) {
    TempFolder folder;
    const fs::path text = folder.path() / "text.ttf";
    std::ofstream(text) << "not a font at all, only some words";
    Library library;
    auto stream = FontFileStream::open(text.string());
    ASSERT_NE(stream, nullptr);
    FT_Face face = nullptr;
    EXPECT_NE(stream->open_face(library.get, 0, &face), 0);
}

// Latin and Japanese glyphs, which sit far apart in the file, come out as
// FreeType's own file access renders them.
TEST(FontFileStream, GlyphsMatchFreeTypesOwnFileAccess) {
    for (const char* family : {"IPAPGothic", "sans-serif"}) {
        SCOPED_TRACE(family);
        const std::string path = font_file_for(family);
        ASSERT_FALSE(path.empty());
        Library library;
        FT_Face mapped = nullptr;
        ASSERT_EQ(FT_New_Face(library.get, path.c_str(), 0, &mapped), 0);
        auto stream = FontFileStream::open(path);
        ASSERT_NE(stream, nullptr);
        FT_Face streamed = nullptr;
        ASSERT_EQ(stream->open_face(library.get, 0, &streamed), 0);
        FT_Set_Pixel_Sizes(mapped, 0, 12);
        FT_Set_Pixel_Sizes(streamed, 0, 12);
        EXPECT_EQ(streamed->num_glyphs, mapped->num_glyphs);
        for (char32_t code : {U'A', U'g', U'W', U'0', U'最', U'終', U'枠', U'ー'}) {
            const GlyphShape expected = shape(mapped, code);
            EXPECT_EQ(shape(streamed, code), expected) << "U+" << std::hex << static_cast<unsigned>(code);
        }
        FT_Done_Face(streamed);
        FT_Done_Face(mapped);
    }
}

// A mapped file that shrinks under an open face ends the process with SIGBUS
// at the next glyph; read, the glyph just fails to load.
TEST(FontFileStream, AFileCutShortUnderAnOpenFaceFailsGlyphsWithoutCrashing) {
    const std::string source = font_file_for("IPAPGothic");
    ASSERT_FALSE(source.empty());
    TempFolder folder;
    const fs::path copy = folder.path() / "cut.ttf";
    fs::copy_file(source, copy);
    Library library;
    auto stream = FontFileStream::open(copy.string());
    ASSERT_NE(stream, nullptr);
    FT_Face face = nullptr;
    ASSERT_EQ(stream->open_face(library.get, 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, 12);
    fs::resize_file(copy, 4096);
    for (char32_t code : {U'A', U'最', U'枠'}) EXPECT_NE(FT_Load_Char(face, code, FT_LOAD_RENDER), 0);
    FT_Done_Face(face);
}

}  // namespace
}  // namespace velmora::gdi
