/*
 * Builds, for the single-byte encodings, the code points of bytes 0x80 to 0xFF, and hands them out
 * by pointer. The first call of single_byte_table runs build_all, which keeps one map for the rest
 * of the process; later calls are plain lookups. Most tables come from probing an ICU converter
 * one byte at a time, then patching the places where ICU and the standard differ. ISO-8859-16 and
 * x-user-defined are filled without ICU. A slot left at 0 means that the byte has no character.
 */
#include "util/single_byte_tables.hpp"

#include <unicode/ucnv.h>

#include <map>
#include <memory>

namespace quorin::util::detail {
namespace {

// Lets unique_ptr close the converter on both ways out of table_from_icu; a null pointer after a
// failed open never reaches it.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// ISO-8859-16 is missing from the ICU data that systems ship, so its upper half is written here.
constexpr char32_t kIso8859_16Upper[96] = {
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
};

// Doubles as the list of encodings whose table comes from ICU: build_all skips an encoding with a
// null name unless it is one of the two built by hand. A null name must not reach ucnv_open, which
// would open ICU's default converter instead of failing.
const char* icu_name(Encoding encoding) {
    switch (encoding) {
        case Encoding::Ibm866:
            return "ibm-866";
        case Encoding::Iso8859_2:
            return "ISO-8859-2";
        case Encoding::Iso8859_3:
            return "ISO-8859-3";
        case Encoding::Iso8859_4:
            return "ISO-8859-4";
        case Encoding::Iso8859_5:
            return "ISO-8859-5";
        case Encoding::Iso8859_6:
            return "ISO-8859-6";
        case Encoding::Iso8859_7:
            return "ISO-8859-7";
        // The two differ in text direction, not in what the bytes mean, so one ICU table serves
        // both.
        case Encoding::Iso8859_8:
        case Encoding::Iso8859_8I:
            return "ISO-8859-8";
        case Encoding::Iso8859_10:
            return "ISO-8859-10";
        case Encoding::Iso8859_13:
            return "ISO-8859-13";
        case Encoding::Iso8859_14:
            return "ISO-8859-14";
        case Encoding::Iso8859_15:
            return "ISO-8859-15";
        case Encoding::Koi8R:
            return "KOI8-R";
        case Encoding::Koi8U:
            return "KOI8-U";
        case Encoding::Macintosh:
            return "macintosh";
        case Encoding::XMacCyrillic:
            return "x-mac-cyrillic";
        case Encoding::Windows874:
            return "windows-874";
        case Encoding::Windows1250:
            return "windows-1250";
        case Encoding::Windows1251:
            return "windows-1251";
        case Encoding::Windows1252:
            return "windows-1252";
        case Encoding::Windows1253:
            return "windows-1253";
        case Encoding::Windows1254:
            return "windows-1254";
        case Encoding::Windows1255:
            return "windows-1255";
        case Encoding::Windows1256:
            return "windows-1256";
        case Encoding::Windows1257:
            return "windows-1257";
        case Encoding::Windows1258:
            return "windows-1258";
        default:
            return nullptr;
    }
}

// The range test needs Windows1250 to Windows1258 to stay adjacent in the enum, with nothing else
// between them. Windows874 is tested by itself.
bool is_windows_code_page(Encoding encoding) {
    return encoding == Encoding::Windows874 ||
           (encoding >= Encoding::Windows1250 && encoding <= Encoding::Windows1258);
}

// If the converter can't be opened the table stays all zero, so the encoding still counts as
// single-byte and its high bytes decode as undefined.
HighHalf table_from_icu(Encoding encoding) {
    HighHalf table{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(icu_name(encoding), &status));
    if (U_FAILURE(status)) return table;
    // With ICU's default callback an undefined byte would come back as a substitute character with
    // a success status and fill the slot. Stopping makes it an error, and the slot keeps its 0.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    for (int i = 0; i < 128; ++i) {
        char byte = static_cast<char>(0x80 + i);
        UChar unit[4];
        status = U_ZERO_ERROR;
        ucnv_reset(converter.get());
        int32_t length = ucnv_toUChars(converter.get(), unit, 4, &byte, 1, &status);
        // Private-use results are ICU's own additions for bytes the standard leaves undefined.
        bool private_use = unit[0] >= 0xE000 && unit[0] <= 0xF8FF;
        if (U_SUCCESS(status) && length == 1 && !private_use) table[i] = unit[0];
    }
    // This slot is index 42, outside the 32 that the C1 loop below fills, so it stays undefined.
    if (encoding == Encoding::Windows1253) table[0xAA - 0x80] = 0;  // undefined, unlike in ICU
    // The one private-use character the standard's tables define: macintosh's Apple logo.
    if (encoding == Encoding::Macintosh) table[0xF0 - 0x80] = 0xF8FF;
    // The Windows code pages decode their undefined bytes below 0xA0 to the C1 controls.
    if (is_windows_code_page(encoding)) {
        // Only empty slots are filled, so mappings from ICU win. An empty slot 1, for example,
        // becomes U+0081.
        for (int i = 0; i < 32; ++i) {
            if (table[i] == 0) table[i] = static_cast<char32_t>(0x80 + i);
        }
    }
    // The standard's KOI8-U is KOI8-RU: Belarusian short U in place of two box-drawing signs.
    if (encoding == Encoding::Koi8U) {
        table[0xAE - 0x80] = 0x045E;
        table[0xBE - 0x80] = 0x040E;
    }
    return table;
}

HighHalf build_table(Encoding encoding) {
    HighHalf table{};
    if (encoding == Encoding::Iso8859_16) {
        // Bytes 0x80 to 0x9F are the C1 controls; the written table starts at 0xA0. Byte 0xA4 is
        // thus slot 36, which takes entry 4, U+20AC.
        for (int i = 0; i < 32; ++i) table[i] = static_cast<char32_t>(0x80 + i);
        for (int i = 0; i < 96; ++i) table[32 + i] = kIso8859_16Upper[i];
        return table;
    }
    if (encoding == Encoding::XUserDefined) {
        // Byte 0x80 becomes U+F780 and 0xFF becomes U+F7FF. These are private-use code points,
        // which the filter in table_from_icu would drop.
        for (int i = 0; i < 128; ++i) table[i] = static_cast<char32_t>(0xF780 + i);
        return table;
    }
    return table_from_icu(encoding);
}

std::map<Encoding, HighHalf> build_all() {
    std::map<Encoding, HighHalf> tables;
    // Walks the enum by number, so XUserDefined has to be its last single-byte value: an
    // enumerator placed after it would get no table.
    for (int value = 0; value <= static_cast<int>(Encoding::XUserDefined); ++value) {
        auto encoding = static_cast<Encoding>(value);
        if (icu_name(encoding) || encoding == Encoding::Iso8859_16 ||
            encoding == Encoding::XUserDefined) {
            tables.emplace(encoding, build_table(encoding));
        }
    }
    return tables;
}

}  // namespace

// The static is initialised once, even when several threads make the first call together, and is
// not changed afterwards, so the returned pointer stays valid and can be read without a lock.
const HighHalf* single_byte_table(Encoding encoding) {
    static const std::map<Encoding, HighHalf> tables = build_all();
    auto found = tables.find(encoding);
    return found == tables.end() ? nullptr : &found->second;
}

}  // namespace quorin::util::detail
