// Writes the seed corpora of the fuzz targets from the compiled resources:
// the whole .res image for the resource reader, each dialog template for the
// template reader, and each icon group and image for the icon readers (with
// the selector byte that icon_fuzzer reads first).
//
// Usage: velmora_fuzz_seeds RES_FILE OUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/resources/resource_file.h"

namespace {

void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_fuzz_seeds RES_FILE OUT_DIR\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> image(std::istreambuf_iterator<char>(in), {});
    const auto file = velmora::res::ResourceFile::parse(image);
    if (!file) {
        std::fprintf(stderr, "velmora_fuzz_seeds: %s is not a compiled resource file\n", argv[1]);
        return 1;
    }
    const std::filesystem::path out = argv[2];
    write(out / "resource_file_fuzzer" / "velmora.res", image);
    int index = 0;
    for (const auto& resource : file->all()) {
        if (!resource.type.ordinal) continue;
        const std::string name = std::to_string(index++);
        std::vector<std::uint8_t> bytes(resource.data.begin(), resource.data.end());
        switch (*resource.type.ordinal) {
        case 5: write(out / "dialog_template_fuzzer" / name, bytes); break;
        case 3:
            bytes.insert(bytes.begin(), 0);
            write(out / "icon_fuzzer" / name, bytes);
            break;
        case 14:
            bytes.insert(bytes.begin(), 1);
            write(out / "icon_fuzzer" / name, bytes);
            break;
        default: break;
        }
    }
    return 0;
}
