#include "util/text_decoding.hpp"

#include <gtest/gtest.h>

#include "util/content_type.hpp"
#include "util/encoding.hpp"

namespace quorin::util {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(EncodingLabels, LooksLabelsUpLikeTheStandard) {
    struct Case {
        std::string label;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"utf-8", "UTF-8"},
        {" \t\n\f\rUTF8\r\n", "UTF-8"},  // ASCII white space around is ignored
        {"unicode-1-1-utf-8", "UTF-8"},
        {"GBK", "GBK"},
        {"gb2312", "GBK"},
        {"x-gbk", "GBK"},
        {"GB18030", "gb18030"},
        {"big5-hkscs", "Big5"},
        {"Shift_JIS", "Shift_JIS"},
        {"ms932", "Shift_JIS"},
        {"ks_c_5601-1987", "EUC-KR"},
        {"latin1", "windows-1252"},
        {"US-ASCII", "windows-1252"},
        {"iso-8859-9", "windows-1254"},
        {"tis-620", "windows-874"},
        {"koi8-ru", "KOI8-U"},
        {"logical", "ISO-8859-8-I"},
        {"utf-16", "UTF-16LE"},
        {"unicodefffe", "UTF-16BE"},
        {"iso-2022-kr", "replacement"},
        {"x-user-defined", "x-user-defined"},
        {"foo", std::nullopt},
        {"", std::nullopt},
        {"utf-8\v", std::nullopt},  // vertical tab is not ASCII white space
        {"utf 8", std::nullopt},
        {"utf-7", std::nullopt},
    };
    for (const auto& c : cases) {
        auto encoding = encoding_for_label(c.label);
        std::optional<std::string> name;
        if (encoding) name = std::string(encoding_name(*encoding));
        EXPECT_EQ(name, c.name) << "label [" << c.label << "]";
    }
}

TEST(ContentType, FindsTheCharsetParameter) {
    struct Case {
        std::string header;
        std::optional<std::string> charset;
    };
    const Case cases[] = {
        {"application/json", std::nullopt},
        {"text/plain; charset=GBK", "GBK"},
        {"text/plain;charset=\"utf-8\"", "utf-8"},
        {"text/plain; CharSet=big5; format=flowed", "big5"},
        {"text/plain; q=1; charset=gbk; charset=utf-8", "gbk"},
        {"text/plain; charset=gbk;", "gbk"},
        {"text/plain;\tcharset=gbk", "gbk"},
        {"text/plain; charset=\"gb\\\"k\"", "gb\"k"},
        {"text/plain; charset=\xC3\xA9", std::nullopt},  // not visible ASCII
        {"text/plain; charset=gbk\x01", std::nullopt},
        {"textplain; charset=gbk", std::nullopt},  // no media type
        {"/plain; charset=gbk", std::nullopt},
        {"text/plain; charset", std::nullopt},
        {"text/plain; charset=", std::nullopt},
        {"text/plain; charset=\"gbk", std::nullopt},
        {"text/plain charset=gbk", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(charset_of_content_type(c.header), c.charset) << "header [" << c.header << "]";
    }
    EXPECT_EQ(encoding_of_content_type(std::nullopt), Encoding::Utf8);
    EXPECT_EQ(encoding_of_content_type("text/plain; charset=foo"), Encoding::Utf8);
    EXPECT_EQ(encoding_of_content_type("text/plain; charset= gbk"), Encoding::Utf8);  // unparsable
    EXPECT_EQ(encoding_of_content_type("text/plain; charset=gb2312"), Encoding::Gbk);
}

TEST(TextDecoding, EveryEncodingIsAvailable) {
    // A missing converter in the system's ICU data would turn every body into U+FFFD.
    for (int value = 0; value <= static_cast<int>(Encoding::XUserDefined); ++value) {
        auto encoding = static_cast<Encoding>(value);
        if (encoding == Encoding::Replacement || encoding == Encoding::Utf16Be ||
            encoding == Encoding::Utf16Le) {
            continue;
        }
        EXPECT_EQ(decode_text("Hello, {\"a\": 1}", encoding), "Hello, {\"a\": 1}")
            << encoding_name(encoding);
    }
}

TEST(TextDecoding, ByteOrderMarkDecidesAndIsRemoved) {
    struct Case {
        std::string bytes;
        Encoding label;
        std::string text;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF[1]", Encoding::Utf8, "[1]"},
        {"\xEF\xBB\xBF\xE4\xB8\xAD", Encoding::Gbk, "\xE4\xB8\xAD"},
        {std::string("\xFF\xFE[\0\x2D\x4E]\0", 8), Encoding::Gbk, "[\xE4\xB8\xAD]"},
        {std::string("\xFE\xFF\0[\x4E\x2D\0]", 8), Encoding::Utf8, "[\xE4\xB8\xAD]"},
        {std::string("\xFF\xFE", 2), Encoding::Utf8, ""},
        {"a\xEF\xBB\xBF", Encoding::Utf8, "a\xEF\xBB\xBF"},  // only a mark at the start counts
        {"\xEF\xBB", Encoding::Utf8, kFffd},                 // half a mark is just malformed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_text(c.bytes, c.label), c.text) << encoding_name(c.label);
    }
}

TEST(TextDecoding, MalformedUtf8BecomesOneReplacementPerMaximalSubpart) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"\xFF", kFffd},
        {"a\xC0\x80z", "a" + kFffd + kFffd + "z"},            // overlong form
        {"\xE4\xB8z", kFffd + "z"},                           // truncated in the middle
        {"\xF0\x9F\x98", kFffd},                              // truncated at the end
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // a surrogate
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // past U+10FFFF
        {"\x80\x80", kFffd + kFffd},
        {"\xE0\x80\x80", kFffd + kFffd + kFffd},              // overlong three-byte form
        {"\xF0\x80\x80\x80", kFffd + kFffd + kFffd + kFffd},  // overlong four-byte form
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},             // U+10FFFF itself
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},                     // just below the surrogates
        {"ok \xF0\x9F\x98\x80", "ok \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_text(c.bytes, Encoding::Utf8), c.text);
}

TEST(TextDecoding, DecodesLegacyEncodings) {
    struct Case {
        Encoding encoding;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {Encoding::Gbk, "\xC4\xE3\xBA\xC3 \xD6\xD0\xCE\xC4", "你好 中文"},
        {Encoding::Gbk, "\x81\x20", kFffd + " "},  // the ASCII byte after a bad lead byte survives
        {Encoding::Gb18030, "\x81\x30\x81\x30", "\xC2\x80"},  // a four-byte sequence
        {Encoding::Gbk, "A\x80\xD6\xD0\x80", "A€中€"},        // 0x80 alone is the euro sign
        {Encoding::Gbk, "\x81\x80\x80", "亐€"},               // ... but not as a trail byte
        {Encoding::ShiftJis, "\x80\x81\x80", "\xC2\x80÷"},
        {Encoding::EucKr, "\x80", kFffd},
        {Encoding::Big5, "\x88\x62\x88\x64\xA4\xA4", "Ê̄Ê̌中"},  // one code pair each
        {Encoding::Big5, "\xA4\xA4\xA4\xE5", "中文"},
        {Encoding::ShiftJis, "\x93\xFA\x96\x7B", "日本"},
        {Encoding::EucJp, "\xC6\xFC\xCB\xDC", "日本"},
        {Encoding::Iso2022Jp, "\x1B$BF|K\\\x1B(B!", "日本!"},
        {Encoding::EucKr, "\xC7\xD1\xB1\xB9", "한국"},
        {Encoding::Windows1252, "\x80\x81\xE9", "€\xC2\x81é"},
        {Encoding::Windows1251, "\xCF\xF0\xE8", "При"},
        {Encoding::Iso8859_16, "\xA4\xAA", "€Ș"},
        {Encoding::Koi8U, "\xAE\xBE", "ўЎ"},
        {Encoding::XUserDefined, "a\x80\xFF", "a\xEF\x9E\x80\xEF\x9F\xBF"},
        {Encoding::Windows1253, "\xAA", kFffd},              // a hole in the table
        {Encoding::Macintosh, "\xF0\xA5", "\xEF\xA3\xBF•"},  // the Apple logo is private use
        {Encoding::Replacement, "anything", kFffd},
        {Encoding::Replacement, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode_text(c.bytes, c.encoding), c.text) << encoding_name(c.encoding);
    }
}

TEST(TextDecoding, Utf16WithoutMarkFollowsTheLabelAndReplacesBrokenUnits) {
    EXPECT_EQ(decode_text(std::string("\x2D\x4E\x87\x65", 4), Encoding::Utf16Le), "中文");
    EXPECT_EQ(decode_text(std::string("\x4E\x2D\x65\x87", 4), Encoding::Utf16Be), "中文");
    EXPECT_EQ(decode_text(std::string("a\0b", 3), Encoding::Utf16Le), "a" + kFffd);  // odd length
    EXPECT_EQ(decode_text(std::string("\x00\xD8"
                                      "a\0",
                                      4),
                          Encoding::Utf16Le),
              kFffd + "a");  // lone surrogate
    EXPECT_EQ(decode_text(std::string("\x3D\xD8\x00\xDE", 4), Encoding::Utf16Le),
              "\xF0\x9F\x98\x80");
}

TEST(TextDecoding, LargeBodiesDecodeWhole) {
    std::string gbk;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        gbk += "\xD6\xD0";
        expected += "中";
    }
    EXPECT_EQ(decode_text(gbk, Encoding::Gbk), expected);
}

}  // namespace
}  // namespace quorin::util
