#include "gdi/face_substitutes.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace velmora::gdi {
namespace {

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct Substitute {
    std::string_view face;
    std::vector<std::string> families;
};

// The Japanese gothic faces: the UI and "P" faces are proportional, the plain
// one is fixed-pitch. fontconfig's own aliases send all of them to the
// system's default Japanese sans, which on Debian is the fixed-pitch one.
const std::vector<std::string>& proportional_gothic() {
    static const std::vector<std::string> families{"IPAPGothic", "VL PGothic", "TakaoPGothic", "Noto Sans CJK JP",
                                                   "Source Han Sans JP"};
    return families;
}

const std::vector<std::string>& fixed_gothic() {
    static const std::vector<std::string> families{"IPAGothic", "VL Gothic", "TakaoGothic", "Noto Sans Mono CJK JP"};
    return families;
}

}  // namespace

const std::vector<std::string>& face_substitutes(std::string_view face) {
    static const std::vector<std::string> none;
    static const std::array<std::pair<std::string_view, const std::vector<std::string>*>, 5> table{{
        {"MS UI Gothic", &proportional_gothic()},
        {"MS PGothic", &proportional_gothic()},
        {"ＭＳ Ｐゴシック", &proportional_gothic()},
        {"MS Gothic", &fixed_gothic()},
        {"ＭＳ ゴシック", &fixed_gothic()},
    }};
    for (const auto& [name, families] : table)
        if (same_name(name, face)) return *families;
    return none;
}

}  // namespace velmora::gdi
