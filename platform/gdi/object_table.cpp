/*
 * Keeps pens, brushes, fonts and device contexts in one growing vector of slots and hands out
 * handles that encode where each one sits. add_object() fills a slot and encodes its handle, the
 * find functions go through decode() to get back to the data, and remove_object() retires the
 * handle before queueing the slot for reuse. Selection counts held in the slots block removal
 * while an object is in use, and a running total of counted objects is held against the quota.
 * Fonts open their face lazily, and contexts can be cut off from a surface or window that is going
 * away.
 */
#include "gdi/object_table.h"

#include <array>
#include <cassert>
#include <deque>
#include <vector>

namespace velmora::gdi {
namespace {

static_assert(sizeof(void*) == 8, "handles pack slot and generation into a 64-bit pointer value");

// Handle layout: generation in bits 32..63, slot in 12..31, kind in 8..11, a
// fixed tag in 0..7. The tag keeps a window or icon handle, or a small integer,
// from ever looking like a drawing object.
constexpr std::uint64_t kTag = 0xA7;
// Twenty bits, the width of the slot field in a handle, so slot indices run from 0 to 1048575.
constexpr std::uint32_t kMaxSlots = 1u << 20;

struct Slot {
    // Matches the generation in the handle while the object lives. It moves on at removal, which
    // makes older handles to the slot stale.
    std::uint32_t generation = 1;
    bool live = false;
    Lifetime lifetime = Lifetime::counted;
    std::uint32_t selections = 0;
    ObjectData data;
};

struct Table {
    std::vector<Slot> slots;
    std::deque<std::uint32_t> free_slots;  // oldest first, so a freed slot is reused as late as possible
    // Live objects with Lifetime::counted; stock objects never enter this figure.
    std::size_t counted = 0;
    std::size_t quota = kDefaultObjectQuota;
};

Table& table() {
    static Table instance;
    return instance;
}

// Clears the target of each live context that matches. The context itself stays live with its
// handle and selections, but no longer points at the surface.
template <typename Match>
void detach_matching(Match match) noexcept {
    for (Slot& slot : table().slots) {
        if (!slot.live) continue;
        if (auto* dc = std::get_if<DcData>(&slot.data); dc && match(dc->target)) {
            dc->target.surface = nullptr;
            dc->target.clip = PixelRect{};
        }
    }
}

ObjectKind kind_of(const ObjectData& data) {
    // Relies on ObjectData listing its types in the order of ObjectKind, which starts at 1:
    // BrushData has variant index 1 and gives brush = 2. Reordering either one alone would break
    // handle checks.
    return static_cast<ObjectKind>(data.index() + 1);
}

// For example, slot 2, generation 1 and a brush give 0x1000022A7.
HGDIOBJ encode(std::uint32_t slot, std::uint32_t generation, ObjectKind kind) {
    const std::uint64_t value = (std::uint64_t{generation} << 32) | (std::uint64_t{slot} << 12) |
                                (std::uint64_t{static_cast<std::uint8_t>(kind)} << 8) | kTag;
    return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(value));
}

// The live slot a handle names, or nullptr.
Slot* decode(HGDIOBJ handle) {
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
    if ((value & 0xFF) != kTag) return nullptr;
    const auto index = static_cast<std::uint32_t>((value >> 12) & (kMaxSlots - 1));
    const auto generation = static_cast<std::uint32_t>(value >> 32);
    const auto kind = static_cast<std::uint8_t>((value >> 8) & 0xF);
    Table& t = table();
    if (index >= t.slots.size()) return nullptr;
    Slot& slot = t.slots[index];
    // A reused slot is live again but under a later generation, so a handle to its former object
    // fails here.
    if (!slot.live || slot.generation != generation) return nullptr;
    if (static_cast<std::uint8_t>(kind_of(slot.data)) != kind) return nullptr;
    return &slot;
}

template <class T>
T* find(HGDIOBJ handle) {
    Slot* slot = decode(handle);
    return slot ? std::get_if<T>(&slot->data) : nullptr;
}

}  // namespace

// Growing the vector can move the slots, so a pointer from a find function must not be kept across
// this call.
HGDIOBJ add_object(ObjectData data, Lifetime lifetime) {
    Table& t = table();
    // Tested before a slot is taken, so a refusal leaves the table unchanged. Stock objects skip
    // the quota but not the slot limit.
    if (lifetime == Lifetime::counted && t.counted >= t.quota) return nullptr;
    std::uint32_t index;
    if (!t.free_slots.empty()) {
        index = t.free_slots.front();
        t.free_slots.pop_front();
    } else {
        if (t.slots.size() >= kMaxSlots) return nullptr;
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& slot = t.slots[index];
    slot.live = true;
    slot.lifetime = lifetime;
    slot.selections = 0;
    slot.data = std::move(data);
    if (lifetime == Lifetime::counted) ++t.counted;
    return encode(index, slot.generation, kind_of(slot.data));
}

PenData* find_pen(HGDIOBJ handle) { return find<PenData>(handle); }
BrushData* find_brush(HGDIOBJ handle) { return find<BrushData>(handle); }
FontData* find_font(HGDIOBJ handle) { return find<FontData>(handle); }
DcData* find_dc(HGDIOBJ handle) { return find<DcData>(handle); }

DWORD object_type(HGDIOBJ handle) {
    const Slot* slot = decode(handle);
    if (!slot) return 0;
    switch (kind_of(slot->data)) {
        case ObjectKind::pen: return OBJ_PEN;
        case ObjectKind::brush: return OBJ_BRUSH;
        case ObjectKind::font: return OBJ_FONT;
        case ObjectKind::dc: return OBJ_DC;
    }
    return 0;
}

// Stock objects are refused before selections are looked at, so a selected stock object reports
// stock.
RemoveResult remove_object(HGDIOBJ handle) {
    Slot* slot = decode(handle);
    if (!slot) return RemoveResult::invalid;
    if (slot->lifetime == Lifetime::stock) return RemoveResult::stock;
    if (slot->selections > 0) return RemoveResult::selected;
    Table& t = table();
    slot->live = false;
    slot->data = PenData{};  // drops a font's face reference now rather than at reuse
    // Generations skip 0 when the counter wraps, so a handle never carries generation 0.
    if (++slot->generation == 0) slot->generation = 1;
    assert(t.counted > 0 && "a counted object was freed twice");
    --t.counted;
    t.free_slots.push_back(static_cast<std::uint32_t>(slot - t.slots.data()));
    return RemoveResult::removed;
}

void add_selection(HGDIOBJ handle) {
    if (Slot* slot = decode(handle)) ++slot->selections;
}

void drop_selection(HGDIOBJ handle) {
    Slot* slot = decode(handle);
    // The count is unsigned; without the test for zero, an unmatched drop would wrap it and the
    // object could not be removed.
    if (slot && slot->selections > 0) --slot->selections;
}

HGDIOBJ stock_object(int index) {
    // Built by the first call and kept from then on. Entries not assigned below stay null, so an
    // index inside the array can still return nullptr.
    static const std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> objects = [] {
        std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> made{};
        made[WHITE_BRUSH] = add_object(BrushData{false, 0xFFFFFF, 0xFFFFFF}, Lifetime::stock);
        made[BLACK_BRUSH] = add_object(BrushData{false, 0x000000, 0x000000}, Lifetime::stock);
        made[NULL_BRUSH] = add_object(BrushData{true, 0, 0}, Lifetime::stock);
        made[WHITE_PEN] = add_object(PenData{false, 0xFFFFFF, 0xFFFFFF}, Lifetime::stock);
        made[BLACK_PEN] = add_object(PenData{false, 0x000000, 0x000000}, Lifetime::stock);
        made[NULL_PEN] = add_object(PenData{true, 0, 0}, Lifetime::stock);
        FontData gui_font;
        gui_font.request.face = L"MS UI Gothic";
        gui_font.request.em_pixels = 12;
        made[DEFAULT_GUI_FONT] = add_object(std::move(gui_font), Lifetime::stock);
        return made;
    }();
    if (index < 0 || index >= static_cast<int>(objects.size())) return nullptr;
    return objects[static_cast<std::size_t>(index)];
}

// Lowering the quota below the current count frees nothing; it only makes add_object() refuse
// counted objects until enough are removed.
void set_object_quota(std::size_t quota) { table().quota = quota; }
std::size_t object_quota() { return table().quota; }
std::size_t object_count() { return table().counted; }

const FontFace* FontData::resolve() const {
    if (!opened) {
        // Set before the attempt, so a failed match is remembered as a null face and not tried
        // again on each use.
        opened = true;
        // Works on a copy, leaving the stored request as the caller gave it.
        FontRequest sized = request;
        if (cell_height > 0) sized.em_pixels = em_pixels_for_cell(request, cell_height);
        face = open_font(sized);
    }
    return face.get();
}

void detach_device_contexts(HWND window) noexcept {
    // A null window is ignored, since it would match contexts whose target has no window.
    if (window) detach_matching([window](const DcTarget& t) { return t.window == window; });
}

void detach_device_contexts(const Surface& surface) noexcept {
    // Surfaces are compared by address, not by content.
    detach_matching([&surface](const DcTarget& t) { return t.surface == &surface; });
}

}  // namespace velmora::gdi
