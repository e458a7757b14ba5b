// The thread's queue of posted messages, the pending quit, and what the
// message functions report about the message being handled.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "display/display.h"

namespace velmora::ui {

// A key as the display reported it. It has no window yet: keyboard input goes
// to the window that has the focus when the message is retrieved, so a Tab
// taken from the queue moves the focus and the key behind it follows.
struct KeyInput {
    UINT vk = 0;
    bool down = false;
    bool repeat = false;
    display::Modifiers modifiers;
    char32_t text = 0;  // what the key typed on the user's layout, 0 if nothing
};

struct QueuedMessage {
    MSG msg{};
    std::optional<KeyInput> key;  // set for keyboard input not yet addressed
    // Pointer input as the display reported it, until it is first looked at
    // for retrieval: only then is it hit-tested, activates, counts towards a
    // double-click and becomes a message, so that it meets the windows as
    // the messages before it left them.
    std::optional<display::Event> pointer;
    std::uint64_t id = 0;  // tells the entry apart while handlers change the queue
};

// What a walk over the queue does with one message.
enum class Pick { Take, Skip, Drop };

class MessageQueue {
public:
    void post(const MSG& msg) { posted_.push_back({msg, std::nullopt, std::nullopt, ++last_id_}); }
    void post_key(const MSG& msg, const KeyInput& key) { posted_.push_back({msg, key, std::nullopt, ++last_id_}); }
    // Pointer input; a move right behind another move takes its place, so
    // that a run of moves is coalesced into its latest position.
    void post_pointer(const MSG& msg, const display::Event& event);
    // Puts a message first: the character TranslateMessage makes of a key is
    // read before any later input, as the real platform reads posted
    // messages before its input queue.
    void post_first(const MSG& msg) { posted_.push_front({msg, std::nullopt, std::nullopt, ++last_id_}); }
    // Walks the posted messages in order; `pick` may address a message, and
    // run handlers that change the queue, before it answers. Takes (or,
    // without `remove`, copies) the first one it answers Take for; those it
    // answers Drop go.
    bool take(QueuedMessage& taken, const std::function<Pick(QueuedMessage&)>& pick, bool remove);
    // Forgets what was posted to a destroyed window.
    void forget(HWND hwnd);
    // Forgets WM_TIMER messages of one timer that were posted but not yet taken.
    void forget_timer(HWND hwnd, UINT_PTR id);

    void post_quit(int code) {
        quit_posted_ = true;
        quit_code_ = code;
    }
    bool quit_posted() const { return quit_posted_; }
    int quit_code() const { return quit_code_; }
    void clear_quit() { quit_posted_ = false; }

    // SendMessage nesting, for InSendMessage.
    void enter_send() { ++send_depth_; }
    void leave_send() { --send_depth_; }
    bool in_send() const { return send_depth_ > 0; }

    // The message last retrieved, for GetMessageTime and GetMessagePos.
    const MSG& last_message() const { return last_message_; }
    void set_last_message(const MSG& msg) { last_message_ = msg; }

    // The key message last retrieved and the character it typed, so that
    // TranslateMessage gives that key's own character, not the one of a key
    // read after it.
    void set_last_key(const MSG& msg, char32_t text) {
        last_key_ = msg;
        last_key_text_ = text;
    }
    std::optional<char32_t> text_of(const MSG& msg) const {
        const bool same = msg.hwnd == last_key_.hwnd && msg.message == last_key_.message &&
                          msg.wParam == last_key_.wParam && msg.lParam == last_key_.lParam &&
                          msg.time == last_key_.time;
        if (!same) return std::nullopt;
        return last_key_text_;
    }

private:
    std::deque<QueuedMessage> posted_;
    std::uint64_t last_id_ = 0;
    MSG last_key_{};
    char32_t last_key_text_ = 0;
    bool quit_posted_ = false;
    int quit_code_ = 0;
    int send_depth_ = 0;
    MSG last_message_{};
};

}  // namespace velmora::ui
