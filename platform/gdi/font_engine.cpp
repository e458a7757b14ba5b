// fontconfig picks the file, FreeType measures and renders it.
#include "gdi/font_engine.h"
#include "gdi/face_substitutes.h"
#include "gdi/font_configuration.h"
#include "gdi/font_file_stream.h"
#include "gdi/text_encoding.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "gdi/pixel_ops.h"

namespace velmora::gdi {
namespace {

// One FreeType library for the process; each face keeps it alive, so the order
// in which static objects are destroyed at exit does not matter.
class Library {
public:
    Library() {
        // A failed start is kept as a null library, which load checks before it opens a face.
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }
    ~Library() {
        if (library_) FT_Done_FreeType(library_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    FT_Library get() const { return library_; }

private:
    FT_Library library_ = nullptr;
};

std::shared_ptr<Library> shared_library() {
    static const auto library = std::make_shared<Library>();
    return library;
}

// fontconfig's character set of a matched face, kept after the match.
struct CharSetRelease {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
using CharSet = std::unique_ptr<FcCharSet, CharSetRelease>;

// What a match yields, copied out of the fontconfig pattern, because match_file destroys the
// pattern before it returns.
struct MatchedFile {
    std::string path;
    int index = 0;
    CharSet characters;  // null where fontconfig gives none
    bool embolden = false;  // the request wants bold and the matched file is not
    bool slant = false;     // the request wants italic and the matched file is upright
};

std::optional<MatchedFile> match_file(const FontRequest& request) {
    // This comes before any other fontconfig call here, so that matching doesn't race the loading
    // thread.
    finish_loading_font_configuration();
    // Weight counts only as bold or not. The cache key in open_font uses the same limit of 600,
    // and the two must change together, or requests that need different files would share an
    // entry.
    const bool bold = request.weight >= 600;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    if (!request.face.empty()) {
        const std::string family = utf8_from_wide(request.face);
        // The requested family is added before its substitutes, since fontconfig prefers families
        // in the order they are listed.
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        for (const std::string& substitute : face_substitutes(family))
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(substitute.c_str()));
    }
    if (!request.lang.empty()) {
        if (FcLangSet* langs = FcLangSetCreate()) {
            FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(request.lang.c_str()));
            FcPatternAddLangSet(pattern, FC_LANG, langs);
            // The pattern keeps its own copy of the language set, so this one is released at once.
            FcLangSetDestroy(langs);
        }
    }
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, request.em_pixels);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // fontconfig expects both substitution steps, the configuration's rules and then the defaults,
    // before a pattern is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;

    std::optional<MatchedFile> found;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        MatchedFile m;
        m.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &m.index);
        // The starting values stand if the match doesn't state a weight or slant, so such a file
        // is treated as regular and upright.
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // The nearest match may lack the style that was asked for. A bold request answered by a
        // regular or medium file is thickened later, while a demibold file is taken as bold
        // enough.
        m.embolden = bold && weight < FC_WEIGHT_DEMIBOLD;
        m.slant = request.italic && slant == FC_SLANT_ROMAN;
        // The set belongs to the match, so a reference of our own is taken before the match is
        // destroyed.
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch && characters)
            m.characters.reset(FcCharSetCopy(characters));
        found = std::move(m);
    }
    FcPatternDestroy(match);
    return found;
}

// A rendered character as the cache holds it. The default value, with no advance and no pixels, is
// what a glyph that can't be loaded becomes.
struct Glyph {
    int advance = 0;
    int left = 0;  // bitmap's left edge from the pen position
    int top = 0;   // bitmap's top row above the baseline
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // width * height, 0..255
};

// One font file at one pixel size. The metrics are settled in the constructor and don't change
// afterwards, so they are read without the lock; glyphs are rendered on first use and kept, under
// mutex_.
class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(std::shared_ptr<Library> library, std::unique_ptr<FontFileStream> stream, FT_Face face, int em,
                 MatchedFile& file)
        : library_(std::move(library)),
          stream_(std::move(stream)),
          face_(face),
          em_(em),
          embolden_(file.embolden),
          characters_(std::move(file.characters)) {
        // Size and slant must both be set before measure, which already renders and caches the
        // letters A to Z and a to z. A bitmap-only font can't be scaled, so its nearest size is
        // chosen instead.
        if (FT_IS_SCALABLE(face_)) {
            FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em));
        } else if (face_->num_fixed_sizes > 0) {
            FT_Select_Size(face_, nearest_strike(em));
        }
        if (file.slant) {
            // 0x366A is about 0.21 in 16.16 fixed point, so a point 10 pixels above the baseline
            // moves about 2 pixels to the right.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees, as a synthesised italic
            FT_Set_Transform(face_, &shear, nullptr);
        }
        measure();
    }
    // The destructor body runs before the members are destroyed, so the face is closed while its
    // stream and the library still exist.
    ~FreeTypeFace() override { FT_Done_Face(face_); }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    int ascent() const override { return ascent_; }
    int descent() const override { return descent_; }
    int average_char_width() const override { return average_width_; }
    int max_char_width() const override { return max_width_; }
    int em_pixels() const override { return em_; }
    int dialog_base_width() const override { return dialog_base_width_; }
    std::string family() const override { return face_->family_name ? face_->family_name : ""; }

    bool shows(std::wstring_view text) const override {
        for (wchar_t c : text) {
            const auto code = static_cast<char32_t>(c);
            // Control characters have no shape to look for and are skipped. One missing character
            // is enough to say no, and empty text is always shown.
            if (code < 0x20 || code == 0x7F) continue;
            const bool has = characters_ ? FcCharSetHasChar(characters_.get(), code) != FcFalse
                                         : code <= 0x10FFFF && FT_Get_Char_Index(face_, code) != 0;
            if (!has) return false;
        }
        return true;
    }

    int text_width(std::wstring_view text) const override {
        // Measuring can render a glyph through the shared face and add it to the cache, so even
        // this const call needs the lock.
        std::lock_guard lock(mutex_);
        int width = 0;
        // Advances are summed without kerning, so the width of a text equals the sum of its
        // pieces. DrawTextW depends on that when it splits a line at tabs.
        for (wchar_t c : text) width += glyph(c).advance;
        return width;
    }

    void draw(Surface& surface, const PixelRect& clip, int x, int top, std::wstring_view text,
              std::uint32_t rgb) const override {
        // Cutting the clip to the surface keeps the blending inside the pixel buffer, whatever
        // clip the caller gives.
        const PixelRect area = intersect(clip, PixelRect{0, 0, surface.width, surface.height});
        if (area.empty()) return;
        std::lock_guard lock(mutex_);
        const int baseline = top + ascent_;
        int pen = x;
        for (wchar_t c : text) {
            // Characters left of the area are still walked, because their advances move the pen;
            // past its right edge the loop can stop.
            if (pen >= area.right) break;
            const Glyph& g = glyph(c);
            // A glyph's top counts upwards from the baseline: with the baseline at row 112 and a
            // top of 9, its first row is 103.
            blend_coverage(surface, area, pen + g.left, baseline - g.top, g.width, g.height, g.coverage.data(), rgb);
            pen += g.advance;
        }
    }

    // Cell height per em, in design units: turns a cell height into an em height.
    double cell_per_em() const { return cell_per_em_; }

private:
    int nearest_strike(int em) const {
        int best = 0;
        for (int i = 1; i < face_->num_fixed_sizes; ++i) {
            // On a tie the earlier size stays: with heights 12 and 16, an em of 14 picks 12.
            if (std::abs(face_->available_sizes[i].height - em) < std::abs(face_->available_sizes[best].height - em))
                best = i;
        }
        return best;
    }

    // Cell metrics as a text-metric record has them: the Windows ascent and
    // descent of the OS/2 table where there is one, scaled and rounded.
    void measure() {
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        if (FT_IS_SCALABLE(face_) && face_->units_per_EM > 0) {
            // Design units become pixels through this factor. At an em of 12 with 2048 units, a
            // Windows ascent of 1854 gives 10.86 and so 11 pixels.
            const double scale = static_cast<double>(em_) / face_->units_per_EM;
            double up = face_->ascender;
            // FreeType gives the descender as a negative number below the baseline, while the OS/2
            // table has it positive.
            double down = -face_->descender;
            // FreeType marks an absent OS/2 table with version 0xFFFF. A table whose ascent and
            // descent are both zero is passed over too, as it would give a cell without height.
            if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
                up = os2->usWinAscent;
                down = os2->usWinDescent;
            }
            ascent_ = static_cast<int>(std::lround(up * scale));
            descent_ = static_cast<int>(std::lround(down * scale));
            cell_per_em_ = (up + down) / face_->units_per_EM;
            max_width_ = static_cast<int>(std::lround(face_->max_advance_width * scale));
            if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
                average_width_ = static_cast<int>(std::lround(os2->xAvgCharWidth * scale));
        } else {
            // These metrics are in 64ths of a pixel, and adding 32 before the shift rounds them:
            // 710 becomes 11.
            ascent_ = static_cast<int>((face_->size->metrics.ascender + 32) >> 6);
            descent_ = static_cast<int>((-face_->size->metrics.descender + 32) >> 6);
            max_width_ = static_cast<int>((face_->size->metrics.max_advance + 32) >> 6);
            cell_per_em_ = em_ > 0 ? static_cast<double>(ascent_ + descent_) / em_ : 1.0;
        }
        // em_pixels_for_cell divides by this ratio, so it must stay above zero.
        if (cell_per_em_ <= 0) cell_per_em_ = 1.0;

        int letters = 0;
        // Lower-case letters lie 32 after their capitals. The glyph calls need no lock here,
        // because no other thread can have the face during construction.
        for (wchar_t c = L'A'; c <= L'Z'; ++c) letters += glyph(c).advance + glyph(static_cast<wchar_t>(c + 32)).advance;
        // This is the average of the 52 advances, rounded in two steps: a sum of 338 gives 13 per
        // pair, and (13 + 1) / 2 makes 7.
        dialog_base_width_ = (letters / 26 + 1) / 2;
        // The average is still zero if the OS/2 table gave none or it rounded away, and the width
        // of "x" stands in.
        if (average_width_ == 0) average_width_ = glyph(L'x').advance;
    }

    // The caller holds mutex_, except during construction. The reference stays valid while more
    // glyphs are added, because an unordered_map doesn't move its elements.
    const Glyph& glyph(wchar_t c) const {
        const auto code = static_cast<char32_t>(c);
        if (auto it = glyphs_.find(code); it != glyphs_.end()) return it->second;
        return glyphs_.emplace(code, render(code)).first->second;
    }

    Glyph render(char32_t code) const {
        Glyph g;
        // A code beyond Unicode, like one the font doesn't map, gives index 0, the font's glyph
        // for missing characters.
        const FT_UInt index = code <= 0x10FFFF ? FT_Get_Char_Index(face_, code) : 0;
        if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return g;
        FT_GlyphSlot slot = face_->glyph;
        if (embolden_) FT_GlyphSlot_Embolden(slot);
        // The advance is read after thickening, which can widen it, and before rendering, so a
        // glyph whose bitmap can't be used still takes up its space.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return g;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bitmap.width);
        g.height = static_cast<int>(bitmap.rows);
        // Rows are packed here without padding, while FreeType's rows lie pitch bytes apart, so
        // each row is located separately.
        g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
            const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            std::uint8_t* dst = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
            for (int x = 0; x < g.width; ++x) {
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // One-bit pixels start at the high bit: for x 10 that is byte 1 with mask
                    // 0x20.
                    dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                } else {
                    // Grey values are stretched to the full range: with 17 levels, 8 becomes 8 *
                    // 255 / 16 = 127, and with 256 levels they stay as they are.
                    const unsigned levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
                    dst[x] = static_cast<std::uint8_t>(src[x] * 255u / levels);
                }
            }
        }
        return g;
    }

    // Members are destroyed in reverse order, so the stream goes before the library. Keep the
    // library first.
    std::shared_ptr<Library> library_;
    std::unique_ptr<FontFileStream> stream_;  // read by face_ until it is done
    FT_Face face_;
    int em_;
    bool embolden_;
    CharSet characters_;
    int ascent_ = 0;
    int descent_ = 0;
    int average_width_ = 0;
    int max_width_ = 0;
    int dialog_base_width_ = 0;
    double cell_per_em_ = 1.0;
    mutable std::mutex mutex_;
    mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

// Each step that fails gives nullptr, and the stream and library already obtained are released by
// their owners.
std::shared_ptr<const FontFace> load(const FontRequest& request) {
    std::optional<MatchedFile> file = match_file(request);
    if (!file) return nullptr;
    std::shared_ptr<Library> library = shared_library();
    if (!library->get()) return nullptr;
    std::unique_ptr<FontFileStream> stream = FontFileStream::open(file->path);
    if (!stream) return nullptr;
    FT_Face face = nullptr;
    if (stream->open_face(library->get(), file->index, &face) != 0) return nullptr;
    return std::make_shared<FreeTypeFace>(std::move(library), std::move(stream), face, request.em_pixels, *file);
}

}  // namespace

std::shared_ptr<const FontFace> open_font(const FontRequest& request) {
    if (request.em_pixels <= 0 || request.em_pixels > 2048) return nullptr;
    using Key = std::tuple<std::wstring, int, bool, bool, std::string>;
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<const FontFace>> cache;
    // Weights on the same side of 600 share an entry, so 700 and 900 get the same face.
    const Key key{request.face, request.em_pixels, request.weight >= 600, request.italic, request.lang};
    // The lock is held through the load, so two threads asking for the same font don't both load
    // it; requests for other fonts wait as well.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // A failed match is cached too, so that text calls without a font stay cheap.
    return cache.emplace(key, load(request)).first->second;
}

int em_pixels_for_cell(const FontRequest& request, int cell_pixels) {
    if (cell_pixels <= 0) return request.em_pixels;
    FontRequest probe = request;
    // The ratio of cell to em is needed before the right em is known, so the font is opened with
    // the cell height as its em, capped at the largest size open_font takes.
    probe.em_pixels = std::min(cell_pixels, 2048);
    const auto face = std::dynamic_pointer_cast<const FreeTypeFace>(open_font(probe));
    if (!face) return probe.em_pixels;
    // With a ratio of 1.117, a cell of 20 pixels gives an em of 18. A tiny cell still gives at
    // least 1, since open_font refuses 0.
    return std::max(1, static_cast<int>(std::lround(cell_pixels / face->cell_per_em())));
}

}  // namespace velmora::gdi
