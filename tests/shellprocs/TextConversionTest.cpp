/*
 * Checks the text helpers with tables of input and expected output: numbers in Turkish words or
 * Roman numerals, amounts in words, change of case, line breaks and key codes. Most tables go
 * through expectAll(), which turns both UTF-8 literals into QString and names the input when a row
 * fails. Functions that can fail return a Result, so good input is read with value() and bad input
 * is checked through ok().
 */
#include "books/mdlYaziyla.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* input;
    const char* expected;
};

// Taking the array by reference lets the compiler count the rows, so a new row needs no other
// change. EXPECT_EQ lets the remaining rows run after one has failed.
template <class Fn, std::size_t N>
void expectAll(const Case (&cases)[N], Fn fn)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(fn(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

TEST(NumberToText, TurkishWords)
{
    // Digits are read in groups of three. 1234567 gives "Bir Milyon", then "İkiyüz Otuzdörtbin",
    // then "Beşyüz Altmışyedi": "bin" is joined to its number while "Milyon" stands apart. One
    // thousand is "Bin" without "Bir". Dots and outer blanks are skipped, and the part after the
    // comma is cut, not rounded.
    const Case cases[] = {
        {"0", "Sıfır"},
        {"1", "Bir"},
        {"10", "On"},
        {"11", "Onbir"},
        {"100", "Yüz"},
        {"110", "Yüz On"},
        {"200", "İkiyüz"},
        {"1000", "Bin"},
        {"1001", "Bin Bir"},
        {"2000", "İkibin"},
        {"3999", "Üçbin Dokuzyüz Doksandokuz"},
        {"11000", "Onbirbin"},
        {"101000", "Yüzbirbin"},
        {"1.000.000", "Bir Milyon"},
        {"1001000", "Bir Milyon Bin"},
        {"2500000", "İki Milyon Beşyüzbin"},
        {"1234567", "Bir Milyon İkiyüz Otuzdörtbin Beşyüz Altmışyedi"},
        {"1000000000", "Bir Milyar"},
        {"999999999999999", "Dokuzyüz Doksandokuz Trilyon Dokuzyüz Doksandokuz Milyar Dokuzyüz Doksandokuz Milyon "
                            "Dokuzyüz Doksandokuzbin Dokuzyüz Doksandokuz"},
        {"-5", "Negatif Beş"},
        {"12,99", "Oniki"},
        {" 007 ", "Yedi"},
    };
    expectAll(cases, [](const QString& n) { return NumberToText(n, 1).value(); });
    EXPECT_EQ(NumberToText(qint64(4), 1), QStringLiteral("Dört"));
}

TEST(NumberToText, RomanNumerals)
{
    // Numerals exist for 1 to 3999. Outside that range the call still succeeds and gives an empty
    // text, so value() can be used for these rows too. 1994 is built as M, CM, XC, IV.
    const Case cases[] = {
        {"1", "I"}, {"4", "IV"}, {"9", "IX"}, {"14", "XIV"}, {"40", "XL"}, {"1994", "MCMXCIV"}, {"3999", "MMMCMXCIX"},
        {"0", ""},  {"4000", ""}, {"-1", ""}, {"12345", ""},
    };
    expectAll(cases, [](const QString& n) { return NumberToText(n, 0).value(); });
}

TEST(NumberToText, OtherModeGivesEmptyAndNonNumbersFail)
{
    // An unknown mode is no error: a valid number gives an empty text. Text that is not a number
    // fails, and the error quotes it.
    EXPECT_EQ(NumberToText(QStringLiteral("12"), 2).value(), QString());
    for (const char* bad : {"", "abc", "1,2,3", "12a"}) {
        SCOPED_TRACE(bad);
        const failure::Result<QString> r = NumberToText(QString::fromUtf8(bad), 1);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error(), QStringLiteral("Geçersiz sayı: \"%1\"").arg(QString::fromUtf8(bad)));
    }
}

TEST(FormatAmountText, LiraAndKurus)
{
    // The fraction is brought to two digits: ",5" becomes 50, ",05" stays 5, and ",5678" is cut to
    // 56. Without a comma the second unit is left out, but the blank after "YTL" remains. A comma
    // with no digits after it fails.
    const Case cases[] = {
        {"1234,56", "Bin İkiyüz Otuzdört YTL Ellialtı Ykr"},
        {"1.234,56", "Bin İkiyüz Otuzdört YTL Ellialtı Ykr"},
        {"1250,5", "Bin İkiyüz Elli YTL Elli Ykr"},
        {"12,5", "Oniki YTL Elli Ykr"},
        {"0,05", "Sıfır YTL Beş Ykr"},
        {"0,00", "Sıfır YTL Sıfır Ykr"},
        {"1234,5678", "Bin İkiyüz Otuzdört YTL Ellialtı Ykr"},
        {"0,999", "Sıfır YTL Doksandokuz Ykr"},
        {"-1234,5", "Negatif Bin İkiyüz Otuzdört YTL Elli Ykr"},
        {"1000000", "Bir Milyon YTL "},
        {"12", "Oniki YTL "},
    };
    expectAll(cases, [](const QString& n) { return FormatAmountText(n).value(); });
    for (const char* bad : {"", "on iki", "12,"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FormatAmountText(QString::fromUtf8(bad)).ok());
    }
}

TEST(ConvertText, EveryMode)
{
    struct ModeCase {
        const char* input;
        int mode;
        const char* expected;
    };
    const ModeCase cases[] = {
        {"  ali   VELİ ışık    IRMAK  ", 0, "Ali Veli Işık Irmak"},
        {"çiğdem-öz", 0, "Çiğdem-öz"},
        {"   ", 0, ""},
        {"", 0, ""},
        {"  İiIı ", 1, "İiIı"},
        {"İiIı ÇĞÖŞÜ âî Q9", 2, "iiıı çğöşü âî q9"},
        {"İiIı çğöşü âî q9", 3, "İİII ÇĞÖŞÜ âî Q9"},
        {"i", 3, "İ"},
        {"ı", 3, "I"},
        {"I", 2, "ı"},
        {"İ", 2, "i"},
        {"Işık", 4, "kışI"},
        {"abc", 5, ""},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(ConvertText(QString::fromUtf8(c.input), c.mode), QString::fromUtf8(c.expected));
    }
    // The length 10 is given because the literal holds a zero character, where fromUtf8() would
    // otherwise stop. ConvertText() itself must end the text there.
    EXPECT_EQ(ConvertText(QString::fromUtf8("  abc\0def ", 10), 1), QStringLiteral("abc"));
}

TEST(RemoveLineBreaks, BreaksBecomeBlanks)
{
    // Each \r and each \n becomes one blank, so \r\n leaves two. Outer blanks stay, except that a
    // text of blanks alone becomes empty.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"ADRES 1\r\nADRES 2", "ADRES 1  ADRES 2"},
        {"a\rb\nc", "a b c"},
        {" kenar ", " kenar "},
        {"\r\n", "  "},
    };
    expectAll(cases, RemoveLineBreaks);
}

TEST(KeyCodeToChar, TurkishQKeyboard)
{
    // A key code is a key, not a code-page character: 188 to 190 once gave fractions, the keypad
    // gave small letters.
    const std::pair<int, const char*> cases[] = {
        {186, "Ş"}, {187, "+"}, {188, ","}, {189, "-"}, {190, "."}, {191, "Ö"}, {192, "\""},
        {219, "Ğ"}, {220, "Ç"}, {221, "Ü"}, {222, "İ"},
        {96, "0"},  {97, "1"},  {105, "9"}, {106, "*"}, {107, "+"}, {109, "-"}, {110, ","}, {111, "/"},
        {65, "A"},  {73, "I"},  {90, "Z"},  {48, "0"},  {57, "9"},  {32, " "},
        // Keys that type nothing.
        {41, ""},   {44, ""},   {91, ""},   {124, ""},  {128, ""},  {208, ""},  {253, ""},  {300, ""}, {-1, ""},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KeyCodeToChar(qint16(code)), QString::fromUtf8(expected));
    }
}

} // namespace
