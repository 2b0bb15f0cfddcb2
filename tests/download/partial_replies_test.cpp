// Only a whole file's size ends a download, and only the file's own bytes are written: against
// a loopback server whose answers say less than the whole file (a span of unknown total, a body
// without length after a start over), carry something else than the span they name (an
// encoding, another length), or come from mirrors that date one version differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "download/commands.hpp"
#include "download/registry_access.hpp"
#include "download/task_json.hpp"
#include "engine_fixture.hpp"
#include "support/answers_in_turn.hpp"
#include "support/byte_pattern.hpp"
#include "support/test_server.hpp"

namespace quorin::download::testing {
namespace {

using test::Answer;
using test::Request;
using test::Route;

constexpr std::uint64_t kSize = 200'000;
constexpr std::uint64_t kHalf = kSize / 2;
constexpr std::uint64_t kSeed = 21;

// The file as an honest server sends it, ranges and all.
Route whole_file() { return Route::generated(kSize, kSeed); }

Route head_refused() {
    Route route = whole_file();
    route.head = test::Head::MethodNotAllowed;
    return route;
}

Route cut_after(std::uint64_t bytes, Route route = whole_file()) {
    route.faults.close_after = bytes;
    return route;
}

// A 206 of the first half whose total is unknown, whatever was asked.
Route first_half_of_unknown_total() { return test::partial_reply({0, kHalf - 1}, kSeed, "*"); }

// The range asked for, its total unknown.
Answer asked_of_unknown_total() {
    return [](const Request& request) {
        return test::partial_reply(test::asked_range(request, kSize), kSeed, "*");
    };
}

// A server that sends bodies without a length and ignores Range, behind a HEAD that announces
// the size and a strong ETag.
Route streamed_without_length(std::optional<std::uint64_t> cut = std::nullopt) {
    Route route = whole_file();
    route.headers.add("ETag", "\"one\"");
    route.length = test::Length::Absent;
    route.ranges = test::Ranges::Unsupported;
    if (cut) route.faults.close_after = *cut;
    return route;
}

Route announced_with_etag() {
    Route route = whole_file();
    route.headers.add("ETag", "\"one\"");
    return route;
}

// One file on two mirrors: the same strong ETag, each with a date of its own.
Route mirror(const char* date) {
    Route route = whole_file();
    route.headers.add("ETag", "\"same\"");
    route.headers.add("Last-Modified", date);
    return route;
}

struct ReplyCase {
    const char* name;
    Route head;
    std::vector<Answer> gets;  // in turn; the last for every later GET
    DownloadStatus status;
    const char* error = "";  // the failure line, for a Failed end
    // The Range of each GET ("" for none); not looked at when empty.
    std::vector<std::string> ranges{};
    const char* logged = nullptr;  // a line the worker logs on the way
};

void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }

class PartialReplies : public ServedEngineTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(PartialReplies, CompletedOnlyWithTheWholeFile) {
    const ReplyCase& c = GetParam();
    server_->route("/f", test::answers_in_turn(c.head, c.gets));
    auto id = create_download_task(host(), server_->url("/f"), std::string("file.bin"),
                                   downloads_.string());
    ASSERT_TRUE(id.ok());
    const DownloadTask task = run(*id);

    EXPECT_EQ(task.status, c.status) << fmt_download_status(task.status);
    const std::string kept = read_file(task.file_path);
    if (c.status == DownloadStatus::Completed) {
        EXPECT_EQ(test::sha256_hex(kept), test::pattern_sha256(kSeed, kSize));
        EXPECT_EQ(task.total_size, kSize);
        EXPECT_EQ(task.downloaded_size, kSize);
    } else {
        EXPECT_EQ(last_error_line(), c.error);
        EXPECT_TRUE(kept == test::pattern_bytes(kSeed, 0, kept.size()))
            << "the file holds other bytes than the server's file, in order";
        for (const auto& name : event_names()) EXPECT_NE(name, "download_completed");
    }
    if (c.logged) {
        const auto lines = log_texts();
        EXPECT_NE(std::ranges::find(lines, std::string(c.logged)), lines.end()) << c.logged;
    }
    if (!c.ranges.empty()) {
        std::vector<std::string> ranges;
        for (const auto& get : gets("/f")) ranges.push_back(get.headers.get("Range").value_or(""));
        EXPECT_EQ(ranges, c.ranges);
    }
}

const std::string kHalfOn = "bytes=" + std::to_string(kHalf) + "-";
// A continuation that carries `body` in place of the bytes it names: never written, it starts
// the file over.
ReplyCase refused(const char* name, test::Body body,
                  std::optional<std::string> encoding = std::nullopt) {
    return {name,
            whole_file(),
            {test::always(cut_after(kHalf)), test::range_carrying(body, kSize, encoding),
             test::always(whole_file())},
            DownloadStatus::Completed,
            "",
            {"", kHalfOn, ""},
            "服务器返回的不是所请求范围的原始数据，从头开始下载"};
}

const char* const kSpanRefused =
    "下载失败: 网络连接中断，重连失败: 服务器返回的数据与续传位置 100000 不符: 206 Partial Content";

INSTANTIATE_TEST_SUITE_P(
    Cases, PartialReplies,
    ::testing::Values(
        // A span of unknown total is not the file's end: the rest is asked for.
        ReplyCase{"AnUnknownTotalAfterAHeadThatAnnouncedTheSize",
                  whole_file(),
                  {test::always(first_half_of_unknown_total())},
                  DownloadStatus::Failed,
                  kSpanRefused,
                  {},
                  "下载块时出错 (连续第1次，总第1次): 服务器只发送了文件的一部分: 已收到 100000 "
                  "字节，应为 200000 字节"},
        ReplyCase{"AnUnknownTotalAfterARefusedHead",
                  head_refused(),
                  {test::always(first_half_of_unknown_total())},
                  DownloadStatus::Failed,
                  kSpanRefused,
                  {},
                  "下载块时出错 (连续第1次，总第1次): 服务器只发送了文件的一部分: 已收到 100000 "
                  "字节，文件大小未知"},
        ReplyCase{"AnUnknownTotalThenTheRestFromAnHonestServer",
                  whole_file(),
                  {test::always(first_half_of_unknown_total()), test::always(whole_file())},
                  DownloadStatus::Completed,
                  "",
                  {"", kHalfOn}},
        ReplyCase{"UnknownTotalsUntilTheServerSaysTheFileIsWhole",
                  head_refused(),
                  {test::always(first_half_of_unknown_total()), asked_of_unknown_total(),
                   test::always(whole_file())},
                  DownloadStatus::Completed,
                  "",
                  {"", kHalfOn, "bytes=" + std::to_string(kSize) + "-"}},
        // A start over from a server that streams without a length still knows the size.
        ReplyCase{
            "TwoBreaksOfABodyWithoutLengthFromAServerThatIgnoresRange",
            announced_with_etag(),
            {test::always(streamed_without_length(kSize * 6 / 10)),
             test::always(streamed_without_length(kSize * 3 / 10)),
             test::always(streamed_without_length())},
            DownloadStatus::Completed,
            "",
            {"", "bytes=120000-", "bytes=60000-"},
            "下载块时出错 (连续第1次，总第4次): 连接在数据结束前关闭: 已收到 60000 字节，应为 "
            "200000 字节"},
        // A continuation that carries other bytes than the span it names is never written: the
        // file starts over.
        refused("AGzipEncodedContinuation", test::Body::filled(98'304, 'z'), "gzip"),
        refused("AGzipEncodedContinuationOfTheSpansLength", test::Body::filled(kHalf, 'z'), "gzip"),
        refused("AContinuationWhoseLengthIsNotItsSpans", test::Body::filled(50'000, 'z')),
        // "none" is how servers say no coding: such bytes are the file's own and go on.
        ReplyCase{"PlainBytesLabelledNoneAreContinued",
                  whole_file(),
                  {[](const Request&) {
                       Route route = cut_after(kHalf);
                       route.headers.add("Content-Encoding", "none");
                       return route;
                   },
                   [](const Request&) {
                       Route route = whole_file();
                       route.headers.add("Content-Encoding", "none");
                       return route;
                   }},
                  DownloadStatus::Completed,
                  "",
                  {"", kHalfOn}},
        ReplyCase{"AChunkedContinuationThatRunsPastItsSpan",
                  whole_file(),
                  {test::always(cut_after(kHalf)),
                   [](const Request&) {
                       Route route =
                           test::partial_reply({kHalf, kHalf + 999}, kSeed, std::to_string(kSize));
                       route.body = test::Body::bytes(test::pattern_bytes(kSeed, kHalf, 1000) +
                                                      std::string(5000, 'z'));
                       route.length = test::Length::Chunked;
                       return route;
                   }},
                  DownloadStatus::Failed,
                  "下载失败: 服务器发送的数据超过了它所声明的范围 bytes 100000-100999/200000"},
        // The server's own bytes of a plain answer are kept as they came.
        ReplyCase{"AGzipEncodedWholeFileIsKeptAsSent",
                  whole_file(),
                  {[](const Request&) {
                      Route route = whole_file();
                      route.headers.add("Content-Encoding", "gzip");
                      return route;
                  }},
                  DownloadStatus::Completed},
        // A strong ETag names the version whatever the date of the mirror that answers.
        ReplyCase{"MirrorsWithOneStrongETagAndDatesOfTheirOwn",
                  mirror("Mon, 01 Jan 2024 00:00:00 GMT"),
                  {test::always(cut_after(kHalf, mirror("Tue, 02 Jan 2024 00:00:00 GMT"))),
                   test::always(mirror("Wed, 03 Jan 2024 00:00:00 GMT"))},
                  DownloadStatus::Completed,
                  "",
                  {"", kHalfOn}}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorin::download::testing
