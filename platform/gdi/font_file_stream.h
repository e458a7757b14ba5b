// A font file that FreeType reads through pread() instead of mapping it.
// Mapped, every glyph and table it looks at brings a whole run of the file's
// pages into the process (the kernel maps neighbouring pages with each
// fault); read, only the tables FreeType keeps are held, in its own memory.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace velmora::gdi {

class FontFileStream {
public:
    // Nothing if the file cannot be opened.
    static std::unique_ptr<FontFileStream> open(const std::string& path);
    ~FontFileStream();
    FontFileStream(const FontFileStream&) = delete;
    FontFileStream& operator=(const FontFileStream&) = delete;

    // Opens face `index` of the file; the stream must outlive the face.
    FT_Error open_face(FT_Library library, int index, FT_Face* face);

private:
    FontFileStream() = default;
    FT_StreamRec stream_{};
};

}  // namespace velmora::gdi
