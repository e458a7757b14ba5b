// The user-interface language, chosen from the environment by gettext's rules.
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "ui/resources/resources.h"

namespace velmora::ui {

namespace {

// The languages the program's strings exist in, by their language codes;
// English is the strings' own language (the neutral entries).
struct KnownLanguage {
    std::string_view code;
    std::uint16_t language;
};
constexpr KnownLanguage kKnown[] = {{"ja", res::kLangJapanese}, {"en", res::kLangEnglishUS}};

std::vector<std::uint16_t>& passed_over() {
    static std::vector<std::uint16_t> languages;
    return languages;
}

bool is_c_locale(std::string_view locale) { return locale == "C" || locale == "POSIX"; }

// "ja_JP.UTF-8@mod" names the language "ja".
std::string_view language_code(std::string_view entry) {
    return entry.substr(0, entry.find_first_of("_.@"));
}

const char* first_set(const EnvironmentLookup& lookup, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const char* value = lookup(name); value && *value) return value;
    return nullptr;
}

}  // namespace

std::uint16_t ui_language_for(const EnvironmentLookup& lookup) {
    const char* locale = first_set(lookup, {"LC_ALL", "LC_MESSAGES", "LANG"});
    if (!locale) locale = "C";
    // In the C locale gettext translates nothing and reads no LANGUAGE.
    if (is_c_locale(locale)) return res::kLangEnglishUS;
    const char* language = lookup("LANGUAGE");
    std::string_view list = language && *language ? language : locale;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        if (is_c_locale(entry)) break;
        for (const KnownLanguage& known : kKnown)
            if (language_code(entry) == known.code) return known.language;
    }
    return res::kLangEnglishUS;
}

std::uint16_t ui_language() {
    const std::uint16_t wanted = ui_language_for([](const char* name) { return std::getenv(name); });
    const auto& skipped = passed_over();
    return std::find(skipped.begin(), skipped.end(), wanted) != skipped.end() ? res::kLangEnglishUS : wanted;
}

void pass_over_language(std::uint16_t language) {
    if (language != res::kLangEnglishUS) passed_over().push_back(language);
}

void clear_passed_over_languages() { passed_over().clear(); }

}  // namespace velmora::ui
