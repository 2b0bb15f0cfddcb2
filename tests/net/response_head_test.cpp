#include "net/response_head.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin::net {
namespace {

using namespace std::string_literals;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Feeds the lines as libcurl delivers them and returns the head they leave.
HeadParser parse(const std::vector<std::string>& lines) {
    HeadParser parser;
    for (const std::string& line : lines) parser.take(line);
    return parser;
}

TEST(HeadParser, ReadsStatusLinesOfEveryForm) {
    struct Case {
        std::string line;
        int status;
        std::string version;
        std::string reason;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\n", 200, "1.1", "OK"},
        {"HTTP/1.1 206 Partial Content\r\n", 206, "1.1", "Partial Content"},
        {"HTTP/2 200 \r\n", 200, "2", ""},  // libcurl's form for HTTP/2
        {"HTTP/1.0 404\r\n", 404, "1.0", ""},
        {"HTTP/1.1 599 Custom words here\r\n", 599, "1.1", "Custom words here"},
        {"HTTP/1.1 20 Short\r\n", 0, "1.1", "Short"},  // not three digits: no status
        {"HTTP/1.1 2000 Long\r\n", 0, "1.1", "Long"},
        {"HTTP/1.1\r\n", 0, "1.1", ""},
        {"HTTP/1.1 -12 Odd\r\n", 0, "1.1", "Odd"},  // a number, but not three digits
        {"HTTP/1.1 +20 Odd\r\n", 0, "1.1", "Odd"},
    };
    for (const Case& c : cases) {
        HeadParser parser;
        EXPECT_EQ(parser.take(c.line), HeadLine::Started) << c.line;
        EXPECT_EQ(parser.head().status, c.status) << c.line;
        EXPECT_EQ(parser.head().http_version, c.version) << c.line;
        EXPECT_EQ(parser.head().reason, c.reason) << c.line;
    }
}

TEST(HeadParser, KeepsFieldsInOrderWithNamesAsSentAndValuesTrimmed) {
    struct Case {
        std::string line;
        HeadLine meaning;
        Fields fields;  // all fields after the line
    };
    const Case cases[] = {
        {"Content-Type: text/plain\r\n", HeadLine::Field, {{"Content-Type", "text/plain"}}},
        {"X-Empty:\r\n", HeadLine::Field, {{"X-Empty", ""}}},
        {"X-Blanks: \t a b \t\r\n", HeadLine::Field, {{"X-Blanks", "a b"}}},
        {"X-Colon: a:b\r\n", HeadLine::Field, {{"X-Colon", "a:b"}}},
        {"Location:/next\n", HeadLine::Field, {{"Location", "/next"}}},
        {"no colon here\r\n", HeadLine::Ignored, {}},
        // A name must be a token; blanks before the colon are dropped.
        {"Bad Name: x\r\n", HeadLine::Ignored, {}},
        {": no name\r\n", HeadLine::Ignored, {}},
        {"X\x01: x\r\n", HeadLine::Ignored, {}},
        {"Content-Length : 3\r\n", HeadLine::Field, {{"Content-Length", "3"}}},
        // A CR, LF or NUL in a value reads as a space.
        {"X-Controls: a\0b\rc\0\r\n"s, HeadLine::Field, {{"X-Controls", "a b c"}}},
        // Bytes that are not UTF-8 are kept as they came; writing them out is the caller's job.
        {"Content-Disposition: attachment; filename=\"caf\xE9.exe\"\r\n",
         HeadLine::Field,
         {{"Content-Disposition", "attachment; filename=\"caf\xE9.exe\""}}},
    };
    for (const Case& c : cases) {
        HeadParser parser;
        parser.take("HTTP/1.1 200 OK\r\n");
        EXPECT_EQ(parser.take(c.line), c.meaning) << c.line;
        EXPECT_EQ(parser.head().headers, c.fields) << c.line;
    }
}

TEST(HeadParser, FoldedLinesContinueTheFieldBefore) {
    HeadParser parser = parse({"HTTP/1.1 200 OK\r\n", "X-Long: first\r\n", " second\r\n",
                               "\tthird\r\n", "X-Next: n\r\n"});
    EXPECT_EQ(parser.head().headers, (Fields{{"X-Long", "first second third"}, {"X-Next", "n"}}));
}

TEST(HeadParser, AFoldedLineWithNoFieldRightBeforeItIsIgnored) {
    HeadParser parser;
    parser.take("HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(parser.take(" X-Lead: a\r\n"), HeadLine::Ignored);
    EXPECT_EQ(parser.take("X-A: a\r\n"), HeadLine::Field);
    EXPECT_EQ(parser.take("no colon\r\n"), HeadLine::Ignored);
    EXPECT_EQ(parser.take(" after the ignored line\r\n"), HeadLine::Ignored);
    EXPECT_EQ(parser.take("X-B: b\r\n"), HeadLine::Field);
    EXPECT_EQ(parser.take(" more\r\n"), HeadLine::Field);
    EXPECT_EQ(parser.head().headers, (Fields{{"X-A", "a"}, {"X-B", "b more"}}));
}

TEST(HeadParser, TrailerFieldsAfterTheHeadAreNoPartOfIt) {
    // As libcurl hands over a chunked reply with trailer fields: no blank line after them.
    HeadParser parser = parse({"HTTP/1.1 200 OK\r\n", "Transfer-Encoding: chunked\r\n", "\r\n"});
    EXPECT_EQ(parser.take("X-Checksum: abc\r\n"), HeadLine::Ignored);
    EXPECT_EQ(parser.take("Content-Length: 99\r\n"), HeadLine::Ignored);
    EXPECT_TRUE(parser.complete());
    EXPECT_EQ(parser.head().headers, (Fields{{"Transfer-Encoding", "chunked"}}));
    EXPECT_EQ(parser.take("HTTP/1.1 200 OK\r\n"), HeadLine::Started);  // the next response
}

TEST(HeadParser, EachResponseOfATransferStartsAfresh) {
    HeadParser parser;
    parser.take("HTTP/1.1 100 Continue\r\n");
    EXPECT_EQ(parser.take("\r\n"), HeadLine::Complete);
    EXPECT_TRUE(parser.complete());
    EXPECT_TRUE(is_interim(parser.head()));

    parser.take("HTTP/1.1 302 Found\r\n");
    EXPECT_FALSE(parser.complete());
    parser.take("Location: /b\r\n");
    parser.take("Content-Type: text/html\r\n");
    parser.take("\r\n");
    EXPECT_TRUE(is_followed_by_libcurl(parser.head()));

    parser.take("HTTP/1.1 200 OK\r\n");
    parser.take("Content-Length: 5\r\n");
    EXPECT_EQ(parser.take("\r\n"), HeadLine::Complete);
    EXPECT_EQ(parser.head().status, 200);
    EXPECT_EQ(parser.head().headers, (Fields{{"Content-Length", "5"}}));
    EXPECT_FALSE(is_interim(parser.head()));
    EXPECT_FALSE(is_followed_by_libcurl(parser.head()));
}

TEST(ResponseHead, FindsTheFirstFieldOfANameInAnyCase) {
    ResponseHead head;
    head.status = 304;
    head.headers = {{"Content-Range", "bytes 0-1/2"}, {"LOCATION", "/a"}, {"location", "/b"}};
    ASSERT_NE(head.find("content-range"), nullptr);
    EXPECT_EQ(*head.find("CONTENT-RANGE"), "bytes 0-1/2");
    EXPECT_EQ(*head.find("Location"), "/a");
    EXPECT_EQ(head.find("content-length"), nullptr);
    EXPECT_EQ(head.find("content-rang"), nullptr);
    EXPECT_TRUE(is_followed_by_libcurl(head));  // any 3xx with a Location
    head.status = 200;
    EXPECT_FALSE(is_followed_by_libcurl(head));
}

}  // namespace
}  // namespace quorin::net
