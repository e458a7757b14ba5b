// A table of objects behind handles. A handle is a slot number in its low
// bits and the slot's generation above them, so a handle to an object that
// is gone never finds the object that later takes its slot, and a made-up
// handle finds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velmora::ui {

template <typename Object, typename Handle>
class HandleSlots {
public:
    Object* find(Handle handle) const {
        auto [index, generation] = split(handle);
        if (index == 0 || index > slots_.size()) return nullptr;
        const Slot& s = slots_[index - 1];
        return (s.object && s.generation == generation) ? s.object.get() : nullptr;
    }

    // Enters an object; a null handle when the table is full.
    Handle add(std::unique_ptr<Object> object) {
        std::size_t index = 0;
        while (index < slots_.size() && slots_[index].object) ++index;
        if (index == slots_.size()) {
            if (slots_.size() >= kSlotMask - 1) return Handle{};
            slots_.push_back({});
        }
        Slot& s = slots_[index];
        ++s.generation;
        s.object = std::move(object);
        auto value = (static_cast<std::uintptr_t>(s.generation) << kSlotBits) | (index + 1);
        return reinterpret_cast<Handle>(value);
    }

    // Takes the object out; nothing for a stale or unknown handle.
    std::unique_ptr<Object> remove(Handle handle) {
        if (!find(handle)) return nullptr;
        return std::move(slots_[split(handle).first - 1].object);
    }

private:
    static constexpr std::uintptr_t kSlotBits = 20;
    static constexpr std::uintptr_t kSlotMask = (std::uintptr_t{1} << kSlotBits) - 1;

    struct Slot {
        std::uint32_t generation = 0;
        std::unique_ptr<Object> object;
    };

    static std::pair<std::size_t, std::uintptr_t> split(Handle handle) {
        auto value = reinterpret_cast<std::uintptr_t>(handle);
        return {static_cast<std::size_t>(value & kSlotMask), value >> kSlotBits};
    }

    std::vector<Slot> slots_;
};

}  // namespace velmora::ui
