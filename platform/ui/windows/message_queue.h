// The thread's queue of posted messages, the pending quit, and what the
// message functions report about the message being handled.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>

namespace velmora::ui {

class MessageQueue {
public:
    void post(const MSG& msg) { posted_.push_back(msg); }
    // Puts a message first: the character TranslateMessage makes of a key is
    // read before any later input, as the real platform reads posted
    // messages before its input queue.
    void post_first(const MSG& msg) { posted_.push_front(msg); }
    // Takes (or, without `remove`, copies) the first posted message that `match` accepts.
    bool take(MSG& out, const std::function<bool(const MSG&)>& match, bool remove);
    // Drops the last posted message if it is a mouse move to `hwnd`: a run of
    // moves is coalesced into its latest position.
    void drop_trailing_mouse_move(HWND hwnd);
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

private:
    std::deque<MSG> posted_;
    bool quit_posted_ = false;
    int quit_code_ = 0;
    int send_depth_ = 0;
    MSG last_message_{};
};

}  // namespace velmora::ui
