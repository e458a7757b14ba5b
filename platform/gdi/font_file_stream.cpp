#include "gdi/font_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora::gdi {

namespace {

int descriptor(FT_Stream stream) { return static_cast<int>(stream->descriptor.value); }

// FreeType's read callback: a call with count 0 is a seek, which pread()
// makes needless; it must answer 0 for a position inside the file.
unsigned long read_at(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset <= stream->size ? 0 : 1;
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got = pread(descriptor(stream), buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

// Called by FreeType when the face goes; the record itself stays ours.
void close_stream(FT_Stream stream) {
    if (descriptor(stream) >= 0) close(descriptor(stream));
    stream->descriptor.value = -1;
}

}  // namespace

std::unique_ptr<FontFileStream> FontFileStream::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        close(fd);
        return nullptr;
    }
    std::unique_ptr<FontFileStream> file(new FontFileStream);
    file->stream_.descriptor.value = fd;
    file->stream_.size = static_cast<unsigned long>(info.st_size);
    file->stream_.read = read_at;
    file->stream_.close = close_stream;
    return file;
}

FontFileStream::~FontFileStream() {
    if (stream_.descriptor.value >= 0) close(static_cast<int>(stream_.descriptor.value));
}

FT_Error FontFileStream::open_face(FT_Library library, int index, FT_Face* face) {
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream_;
    return FT_Open_Face(library, &args, index, face);
}

}  // namespace velmora::gdi
