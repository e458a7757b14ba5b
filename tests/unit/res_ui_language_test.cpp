// The user-interface language, read from a table of environments as gettext
// reads them: the locale of messages is LC_ALL, else LC_MESSAGES, else LANG;
// LANGUAGE, a list, takes its place unless that locale is C or POSIX; the
// first entry whose language code the program has wins.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>

#include "ui/resources/resources.h"
#include "ui_language_guard.h"

namespace velmora::res {
namespace {

struct LocaleCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::uint16_t language;
};

std::ostream& operator<<(std::ostream& out, const LocaleCase& c) { return out << c.name; }

class UiLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(UiLanguage, FollowsGettextsOrder) {
    const auto& env = GetParam().environment;
    const std::uint16_t chosen = ui::ui_language_for([&env](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(chosen, GetParam().language);
}

constexpr std::uint16_t kJa = kLangJapanese;
constexpr std::uint16_t kEn = kLangEnglishUS;

INSTANTIATE_TEST_SUITE_P(
    Locales, UiLanguage,
    ::testing::Values(
        LocaleCase{"NothingSet", {}, kEn},
        LocaleCase{"JapaneseLang", {{"LANG", "ja_JP.UTF-8"}}, kJa},
        LocaleCase{"JapaneseEucJp", {{"LANG", "ja_JP.eucJP"}}, kJa},
        LocaleCase{"JapaneseBare", {{"LANG", "ja"}}, kJa},
        LocaleCase{"JapaneseWithModifier", {{"LANG", "ja@latin"}}, kJa},
        LocaleCase{"JapaneseCodesetOnly", {{"LANG", "ja.UTF-8"}}, kJa},
        LocaleCase{"Javanese", {{"LANG", "jav_ID.UTF-8"}}, kEn},
        LocaleCase{"JavaneseBare", {{"LANG", "jv_ID.UTF-8"}}, kEn},
        LocaleCase{"EnglishBritish", {{"LANG", "en_GB.UTF-8"}}, kEn},
        LocaleCase{"French", {{"LANG", "fr_FR.UTF-8"}}, kEn},
        LocaleCase{"CaseMatters", {{"LANG", "JA_JP.UTF-8"}}, kEn},
        LocaleCase{"CLocale", {{"LANG", "C"}}, kEn},
        LocaleCase{"PosixLocale", {{"LANG", "POSIX"}}, kEn},
        LocaleCase{"EmptyCountsAsUnset", {{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, kJa},
        // LC_ALL over LC_MESSAGES over LANG.
        LocaleCase{"LcAllWins", {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, kEn},
        LocaleCase{"LcMessagesOverLang", {{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, kJa},
        LocaleCase{"LcAllJapanese", {{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, kJa},
        // LANGUAGE: a list, the first language the program has.
        LocaleCase{"LanguageListFrenchThenJapanese", {{"LANGUAGE", "fr:ja"}, {"LANG", "fr_FR.UTF-8"}}, kJa},
        LocaleCase{"LanguageListEnglishBeforeJapanese", {{"LANGUAGE", "fr:en:ja"}, {"LANG", "ja_JP.UTF-8"}}, kEn},
        LocaleCase{"LanguageEntriesWithCountries", {{"LANGUAGE", "pt_BR:ja_JP"}, {"LANG", "pt_BR.UTF-8"}}, kJa},
        LocaleCase{"LanguageOverridesTheLocale", {{"LANGUAGE", "ja"}, {"LANG", "en_US.UTF-8"}}, kJa},
        LocaleCase{"LanguageOverridesLcAll", {{"LANGUAGE", "en"}, {"LC_ALL", "ja_JP.UTF-8"}}, kEn},
        LocaleCase{"LanguageWithoutAKnownEntryIsEnglish", {{"LANGUAGE", "fr:de"}, {"LANG", "ja_JP.UTF-8"}}, kEn},
        LocaleCase{"LanguageEmptyEntriesSkipped", {{"LANGUAGE", "::ja"}, {"LANG", "fr_FR.UTF-8"}}, kJa},
        LocaleCase{"LanguageJavaneseIsNotJapanese", {{"LANGUAGE", "jav:ja"}, {"LANG", "fr_FR.UTF-8"}}, kJa},
        LocaleCase{"LanguageStopsAtC", {{"LANGUAGE", "fr:C:ja"}, {"LANG", "fr_FR.UTF-8"}}, kEn},
        LocaleCase{"EmptyLanguageIsUnset", {{"LANGUAGE", ""}, {"LANG", "ja_JP.UTF-8"}}, kJa},
        // In the C or POSIX locale, or with no locale set, LANGUAGE is not read.
        LocaleCase{"LanguageIgnoredInTheCLocale", {{"LANGUAGE", "ja"}, {"LANG", "C"}}, kEn},
        LocaleCase{"LanguageIgnoredInThePosixLocale", {{"LANGUAGE", "ja"}, {"LC_ALL", "POSIX"}}, kEn},
        LocaleCase{"LanguageIgnoredWithoutALocale", {{"LANGUAGE", "ja"}}, kEn},
        LocaleCase{"LanguageReadInCUtf8", {{"LANGUAGE", "ja"}, {"LANG", "C.UTF-8"}}, kJa}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A language the installed fonts cannot show is passed over for English, as
// a language the program lacks is; the strings follow.
TEST(UiLanguagePassedOver, GivesEnglishUntilCleared) {
    const testing::UiLanguage japanese("ja_JP.UTF-8");
    constexpr UINT kExitString = 202;
    auto exit_caption = [] {
        wchar_t text[64]{};
        LoadStringW(GetModuleHandleW(nullptr), kExitString, text, 64);
        return std::wstring(text);
    };
    ASSERT_EQ(ui::ui_language(), kJa);
    EXPECT_EQ(exit_caption(), L"終了");
    ui::pass_over_language(kJa);
    EXPECT_EQ(ui::ui_language(), kEn);
    EXPECT_EQ(exit_caption(), L"Exit");
    ui::clear_passed_over_languages();
    EXPECT_EQ(ui::ui_language(), kJa);
}

}  // namespace
}  // namespace velmora::res
