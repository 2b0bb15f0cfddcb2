#include "net/http_status.hpp"

#include <gtest/gtest.h>

namespace quorin::net {
namespace {

TEST(StatusText, IsTheNumberAndTheRegisteredPhrase) {
    struct Case {
        int code;
        std::string phrase;
        std::string text;
    };
    const Case cases[] = {
        {200, "OK", "200 OK"},
        {206, "Partial Content", "206 Partial Content"},
        {404, "Not Found", "404 Not Found"},
        {413, "Content Too Large", "413 Content Too Large"},
        {416, "Range Not Satisfiable", "416 Range Not Satisfiable"},
        {422, "Unprocessable Content", "422 Unprocessable Content"},
        {503, "Service Unavailable", "503 Service Unavailable"},
        {103, "Early Hints", "103 Early Hints"},
        {418, "", "418 <unknown status code>"},  // listed as unused
        {306, "", "306 <unknown status code>"},
        {599, "", "599 <unknown status code>"},
        {99, "", "099 <unknown status code>"},
        {0, "", "000 <unknown status code>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reason_phrase(c.code), c.phrase) << c.code;
        EXPECT_EQ(status_text(c.code), c.text) << c.code;
    }
}

}  // namespace
}  // namespace quorin::net
