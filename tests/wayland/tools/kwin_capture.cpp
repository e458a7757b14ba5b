// kwin_capture OUTPUT: writes the named output of the KWin on the session bus
// to stdout as a binary PPM, in the output's device pixels and without the
// cursor. KWin hands the picture over through a pipe whose write end goes
// with the D-Bus call, and says in its reply how the raw pixels are laid out.

#include <dbus/dbus.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// QImage's numbers for the layouts KWin may send (qimage.h).
constexpr std::uint32_t kQImageRgb32 = 4;
constexpr std::uint32_t kQImageArgb32 = 5;
constexpr std::uint32_t kQImageArgb32Premultiplied = 6;
constexpr std::uint32_t kQImageRgbx8888 = 16;
constexpr std::uint32_t kQImageRgba8888 = 17;
constexpr std::uint32_t kQImageRgba8888Premultiplied = 18;

struct MessageUnref {
  void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

int fail(const std::string& why) {
  std::fprintf(stderr, "kwin_capture: %s\n", why.c_str());
  return 1;
}

void append_bool_option(DBusMessageIter* dict, const char* key, bool value) {
  DBusMessageIter entry, variant;
  const dbus_bool_t v = value ? TRUE : FALSE;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, DBUS_TYPE_BOOLEAN_AS_STRING, &variant);
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &v);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

// The reply's unsigned results (width, height, stride, format); others are skipped.
std::map<std::string, std::uint32_t> unsigned_results(DBusMessage* reply) {
  std::map<std::string, std::uint32_t> results;
  DBusMessageIter top, dict;
  if (!dbus_message_iter_init(reply, &top) || dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_ARRAY) return results;
  for (dbus_message_iter_recurse(&top, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&dict)) {
    DBusMessageIter entry, variant;
    dbus_message_iter_recurse(&dict, &entry);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    dbus_message_iter_next(&entry);
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_UINT32) continue;
    dbus_uint32_t value = 0;
    dbus_message_iter_get_basic(&variant, &value);
    results[key] = value;
  }
  return results;
}

std::string read_to_end(int fd) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: kwin_capture OUTPUT-NAME");
  const char* output_name = argv[1];

  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (bus == nullptr) return fail(std::string("no session bus: ") + error.message);

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return fail(std::string("pipe2: ") + std::strerror(errno));

  Message call(dbus_message_new_method_call("org.kde.KWin.ScreenShot2", "/org/kde/KWin/ScreenShot2",
                                            "org.kde.KWin.ScreenShot2", "CaptureScreen"));
  DBusMessageIter args, dict;
  dbus_message_iter_init_append(call.get(), &args);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &output_name);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
  append_bool_option(&dict, "native-resolution", true);
  append_bool_option(&dict, "include-cursor", false);
  dbus_message_iter_close_container(&args, &dict);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_UNIX_FD, &pipe_fds[1]);
  // The read below ends only once every copy of the write end here is gone:
  // ours now, the message's own once it is sent.
  close(pipe_fds[1]);

  DBusPendingCall* pending = nullptr;
  if (!dbus_connection_send_with_reply(bus, call.get(), &pending, DBUS_TIMEOUT_USE_DEFAULT) || pending == nullptr)
    return fail("cannot send the call");
  dbus_connection_flush(bus);
  call.reset();
  // KWin may write the pixels before or after it replies; the reply waits
  // in the socket meanwhile, so read first, then take it.
  const std::string pixels = read_to_end(pipe_fds[0]);
  close(pipe_fds[0]);
  dbus_pending_call_block(pending);
  Message reply(dbus_pending_call_steal_reply(pending));
  dbus_pending_call_unref(pending);
  if (!reply) return fail("no reply");
  if (dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_ERROR) {
    dbus_set_error_from_message(&error, reply.get());
    return fail(std::string(error.name) + ": " + (error.message != nullptr ? error.message : ""));
  }

  auto results = unsigned_results(reply.get());
  const std::uint32_t width = results["width"], height = results["height"], stride = results["stride"];
  const std::uint32_t format = results["format"];
  if (width == 0 || height == 0 || stride < width * 4)
    return fail("the reply gives no usable width, height and stride");
  if (pixels.size() < static_cast<std::size_t>(stride) * height)
    return fail("the pipe gave " + std::to_string(pixels.size()) + " bytes, fewer than " +
                std::to_string(static_cast<std::size_t>(stride) * height));
  // Where red, green and blue sit in each four bytes of a pixel in memory.
  int r = 0, g = 0, b = 0;
  switch (format) {
    case kQImageRgb32:
    case kQImageArgb32:
    case kQImageArgb32Premultiplied:  // a 32-bit 0xAARRGGBB word, little-endian
      r = 2, g = 1, b = 0;
      break;
    case kQImageRgbx8888:
    case kQImageRgba8888:
    case kQImageRgba8888Premultiplied:
      r = 0, g = 1, b = 2;
      break;
    default:
      return fail("QImage format " + std::to_string(format) + " is not one this tool reads");
  }

  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  ppm.reserve(ppm.size() + static_cast<std::size_t>(width) * height * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    const char* row = pixels.data() + static_cast<std::size_t>(y) * stride;
    for (std::uint32_t x = 0; x < width; ++x) {
      const char* p = row + x * 4;
      ppm.push_back(p[r]);
      ppm.push_back(p[g]);
      ppm.push_back(p[b]);
    }
  }
  if (std::fwrite(ppm.data(), 1, ppm.size(), stdout) != ppm.size() || std::fflush(stdout) != 0)
    return fail("cannot write the picture");
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return 0;
}
