// Finding and loading resources by the user-interface language: templates,
// strings and icons.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gdi/dc_target.h"
#include "ui/resources/icon_resources.h"
#include "ui/resources/resources.h"
#include "ui/windows/window_manager.h"

namespace velmora::ui {

namespace {

// Answers the Win32 resource calls from a compiled resource image in memory. The registered bytes
// are parsed on first use into one slot, unless a ready-made file was put there. The find calls
// turn names into ResName values and return a handle that is a position in the file's list, which
// the load, lock and size calls turn back into the resource. Strings and icons made from the
// resources are cached, so replacing or resetting the slot also empties those caches, and handles
// and pointers obtained before must not be used afterwards.
std::optional<res::ResourceFile>& module_slot() {
    static std::optional<res::ResourceFile> file;
    return file;
}

// The program's compiled resources as its entry point registered them.
std::span<const std::uint8_t>& module_image() {
    static std::span<const std::uint8_t> image;
    return image;
}

// Converted strings live as long as the resources they came from.
std::map<unsigned, std::wstring>& string_cache() {
    static std::map<unsigned, std::wstring> cache;
    return cache;
}

// Only a non-null token: the resource calls below ignore their module argument.
const auto kModule = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000));

// The integer test comes first because such a name is not a readable pointer. Text such as "#123"
// becomes the number 123; other text has its ASCII letters raised, so "main" becomes "MAIN",
// because ResName compares exactly.
res::ResName name_of(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) return res::ResName::number(static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(name)));
    std::wstring text = name;
    if (!text.empty() && text[0] == L'#') return res::ResName::number(static_cast<std::uint16_t>(std::wcstoul(text.c_str() + 1, nullptr, 10)));
    std::u16string upper;
    for (wchar_t c : text) upper.push_back(static_cast<char16_t>((c >= L'a' && c <= L'z') ? c - L'a' + L'A' : c));
    return res::ResName{std::nullopt, upper};
}

// Handles count from 1, so that 0 can mean not found; a value past the end of the list gives
// nullptr.
const res::Resource* resource_at(HRSRC handle) {
    auto index = reinterpret_cast<std::uintptr_t>(handle);
    const auto& all = module_resources().all();
    if (index == 0 || index > all.size()) return nullptr;
    return &all[index - 1];
}

// The pointer must come from the current list, since its distance from the start makes the handle:
// the first resource gives 1, the fifth 5.
HRSRC handle_of(const res::Resource* r) {
    if (!r) return nullptr;
    const auto& all = module_resources().all();
    return reinterpret_cast<HRSRC>(static_cast<std::uintptr_t>(r - all.data() + 1));
}

}  // namespace

std::vector<std::uint16_t> resource_languages() { return {ui_language(), res::kLangNeutral, res::kLangNeutralZero}; }

const res::ResourceFile& module_resources() {
    auto& slot = module_slot();
    // An image that does not parse leaves an empty file in the slot, so the parse is not repeated
    // on each call.
    if (!slot) slot = res::ResourceFile::parse(module_image()).value_or(res::ResourceFile{});
    return *slot;
}

void set_module_image(std::span<const std::uint8_t> image) {
    module_image() = image;
    // Only drops what was parsed before; the new image is parsed at the next module_resources
    // call.
    reset_module_resources();
}

void set_module_resources(res::ResourceFile file) {
    module_slot() = std::move(file);
    // Both caches are keyed by id, so an icon kept from the old file would otherwise be returned
    // for the same id in the new one.
    forget_group_icons();
    string_cache().clear();
}

void reset_module_resources() {
    module_slot().reset();
    forget_group_icons();
    string_cache().clear();
}

// Holds spans, not copies: a block's bytes must stay in place until it is unregistered.
std::vector<std::span<const std::uint8_t>>& extra_blocks() {
    static std::vector<std::span<const std::uint8_t>> blocks;
    return blocks;
}

// LockResource gives a pointer without a length, so the length is recovered by comparing start
// addresses.
std::span<const std::uint8_t> resource_block(const void* data) {
    for (const auto& r : module_resources().all())
        if (r.data.data() == data) return r.data;
    for (const auto& b : extra_blocks())
        if (b.data() == data) return b;
    return {};
}

void register_block(std::span<const std::uint8_t> block) { extra_blocks().push_back(block); }

void unregister_block(const void* data) {
    // Removes every entry with this start, so one call undoes repeated registrations.
    std::erase_if(extra_blocks(), [data](const auto& b) { return b.data() == data; });
}

}  // namespace velmora::ui

using namespace velmora;

HINSTANCE GetModuleHandleW(LPCWSTR moduleName) { return moduleName ? nullptr : ui::kModule; }

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
    if (!name || !type) return nullptr;
    auto langs = ui::resource_languages();
    return ui::handle_of(ui::module_resources().find(ui::name_of(type), ui::name_of(name), langs));
}

// Takes type before name, the reverse of FindResourceW, and accepts only the given language, with
// no fallback.
HRSRC FindResourceExW(HMODULE, LPCWSTR type, LPCWSTR name, WORD language) {
    if (!name || !type) return nullptr;
    return ui::handle_of(ui::module_resources().find_exact(ui::name_of(type), ui::name_of(name), language));
}

// The data is already in memory, so the same handle value is passed on for LockResource to look
// up.
HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    return ui::resource_at(resource) ? reinterpret_cast<HGLOBAL>(resource) : nullptr;
}

LPVOID LockResource(HGLOBAL data) {
    const auto* r = ui::resource_at(reinterpret_cast<HRSRC>(data));
    return r ? const_cast<std::uint8_t*>(r->data.data()) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    const auto* r = ui::resource_at(resource);
    return r ? static_cast<DWORD>(r->data.size()) : 0;
}

int LoadStringW(HINSTANCE, UINT id, LPWSTR buffer, int maxCount) {
    if (!buffer) return 0;
    auto langs = ui::resource_languages();
    auto text = res::load_string(ui::module_resources(), id, langs);
    if (!text || text->empty()) {
        // With maxCount 0 the buffer stands for a pointer variable, which is left unwritten here;
        // the caller must go by the returned 0.
        if (maxCount > 0) buffer[0] = 0;
        return 0;
    }
    // Map entries stay in place as others are added, so a pointer to this text can be relied on
    // until the same id is loaded again or the resources change.
    auto& cached = ui::string_cache()[id];
    cached.assign(text->begin(), text->end());
    if (maxCount == 0) {
        // The caller gets a read-only pointer to the text itself.
        *reinterpret_cast<LPCWSTR*>(buffer) = cached.c_str();
        return static_cast<int>(cached.size());
    }
    // One place is kept for the terminator: "Cancel" with maxCount 5 gives "Canc" and returns 4.
    int n = std::min(static_cast<int>(cached.size()), maxCount - 1);
    std::copy_n(cached.c_str(), n, buffer);
    buffer[n] = 0;
    return n;
}

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
    if (!name || !IS_INTRESOURCE(name)) return nullptr;
    const auto id = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(name));
    return ui::load_group_icon(id, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
}

HANDLE LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int width, int height, UINT /*flags*/) {
    // Zero sides pass this test because they are replaced below; load_group_icon itself would
    // refuse them.
    if (!name || !IS_INTRESOURCE(name) || type != IMAGE_ICON || width < 0 || height < 0) return nullptr;
    const auto id = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(name));
    // A side of 0 is the system's icon size. Icons are shared whether or not
    // LR_SHARED asks for it: nothing here destroys them.
    if (width == 0) width = GetSystemMetrics(SM_CXICON);
    if (height == 0) height = GetSystemMetrics(SM_CYICON);
    return ui::load_group_icon(id, width, height);
}

// The handle may be held by other callers and by the icon cache, so success is reported and
// nothing is freed; forget_group_icons does that.
BOOL DestroyIcon(HICON) {
    // Icons from LoadIconW and LoadImageW are shared and are never destroyed.
    return TRUE;
}
