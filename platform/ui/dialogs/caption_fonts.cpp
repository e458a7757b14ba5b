// Whether the installed fonts can show a language's captions: checked against
// the faces the dialogs draw with, before any dialog of that language is made.
#include <memory>
#include <string>
#include <vector>

#include "gdi/object_table.h"
#include "ui/dialogs/dialogs.h"
#include "ui/resources/resources.h"
#include "ui/ui.h"

namespace velmora::ui {

namespace {

constexpr std::uint16_t kTypeDialog = 5;
constexpr std::uint16_t kTypeString = 6;

std::wstring wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

struct Captions {
    std::vector<std::wstring> texts;
    std::vector<std::shared_ptr<const gdi::FontFace>> faces;
    bool face_missing = false;
};

void add_face(Captions& captions, std::shared_ptr<const gdi::FontFace> face) {
    if (!face) captions.face_missing = true;
    else captions.faces.push_back(std::move(face));
}

// A template without a font of its own draws with the default GUI font.
std::shared_ptr<const gdi::FontFace> default_gui_face() {
    const gdi::FontData* font = gdi::find_font(GetStockObject(DEFAULT_GUI_FONT));
    if (!font) return nullptr;
    font->resolve();
    return font->face;
}

Captions captions_of(std::uint16_t language) {
    Captions captions;
    const res::ResourceFile& file = module_resources();
    const std::uint16_t languages[] = {language};
    for (const res::Resource& resource : file.all()) {
        if (resource.language != language || !resource.type.ordinal || !resource.name.ordinal) continue;
        if (*resource.type.ordinal == kTypeString) {
            // Strings live in blocks of sixteen: block n holds ids (n - 1) * 16 onwards.
            const unsigned first = (static_cast<unsigned>(*resource.name.ordinal) - 1) * 16;
            for (unsigned id = first; id < first + 16; ++id)
                if (auto text = res::load_string(file, id, languages)) captions.texts.push_back(wide(*text));
        } else if (*resource.type.ordinal == kTypeDialog) {
            const auto tpl = res::parse_dialog_template(resource.data);
            if (!tpl) continue;
            captions.texts.push_back(wide(tpl->title));
            for (const res::DialogItemTemplate& item : tpl->items)
                if (!item.title.ordinal) captions.texts.push_back(wide(item.title.name));
            add_face(captions,
                     (tpl->style & DS_SETFONT) ? gdi::open_font(dialog_font_request(*tpl, window_scale(nullptr))) : default_gui_face());
        }
    }
    if (captions.faces.empty() && !captions.face_missing) add_face(captions, default_gui_face());
    return captions;
}

}  // namespace

bool fonts_show_captions(std::uint16_t language) {
    const Captions captions = captions_of(language);
    if (captions.face_missing) return false;
    for (const auto& face : captions.faces)
        for (const std::wstring& text : captions.texts)
            if (!face->shows(text)) return false;
    return true;
}

}  // namespace velmora::ui
