// The lower floor that start-up is measured against: a plain Xlib program
// that writes the test pattern (columns and the three frames) into a MIT-SHM
// segment and puts it once in a window covering the screen, then waits for
// Esc. The server reads the pixels in place, so nothing is copied through
// the connection: the limit of the method the program uses for its frames.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdio>

#include "floor_window.h"
#include "full_screen_pattern.h"

int main() {
    FloorWindow floor;
    if (!open_floor_window("shm_floor", floor)) return 1;
    if (!XShmQueryExtension(floor.display)) {
        std::fprintf(stderr, "shm_floor: the server has no MIT-SHM\n");
        return 1;
    }
    Display* display = floor.display;
    const int width = floor.width;
    const int height = floor.height;

    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, floor.visual, 24, ZPixmap, nullptr, &segment, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height));
    if (image == nullptr) {
        std::fprintf(stderr, "shm_floor: cannot make a shared image\n");
        return 1;
    }
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        std::fprintf(stderr, "shm_floor: no shared memory segment\n");
        return 1;
    }
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    // Marked for removal at once: it goes when both sides have let go, even
    // if this program is killed.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    segment.readOnly = True;
    if (segment.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &segment)) {
        std::fprintf(stderr, "shm_floor: cannot share the segment with the server\n");
        return 1;
    }

    const int stride = image->bytes_per_line / 4;
    auto* pixels = reinterpret_cast<std::uint32_t*>(image->data);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * stride + x] = full_screen_pattern_pixel(x, y, width, height);

    XMapWindow(display, floor.window);
    XShmPutImage(display, floor.window, DefaultGC(display, floor.screen), image, 0, 0, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height), False);
    XFlush(display);
    wait_for_escape(floor);
    XShmDetach(display, &segment);
    XDestroyImage(image);
    shmdt(segment.shmaddr);
    XCloseDisplay(display);
    return 0;
}
