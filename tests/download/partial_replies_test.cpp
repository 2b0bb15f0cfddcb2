// Only a whole file's size ends a download, and only the file's own bytes are written: against
// a loopback server whose answers say less than the whole file (a span of unknown total, a body
// without length after a start over, a shorter span than was asked), carry something else than
// the span they name (an encoding, another length), give an encoding's length for the file's (a
// HEAD, a first reply), begin the file with an encoding of it, come from two back ends of two
// versions in turn (with a start over between them that names no validator), or from mirrors
// that date one version differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <thread>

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

// A first reply in gzip that nobody asked for: `size` bytes, in chunks, of no known length.
Route gzip_in_chunks(std::uint64_t size, std::optional<std::uint64_t> cut = std::nullopt) {
    Route route = Route::filled(size, 'z');
    route.headers.add("Content-Encoding", "gzip");
    route.length = test::Length::Chunked;
    if (cut) route.faults.close_after = *cut;
    return route;
}

// What an earlier run of the program left at the target path: the file's first `bytes`, and
// the engine's record of its size and ETag "one", the bytes in `coding` when one is named. A
// record of some other program may hold a coding that is no text: `stored_coding` then stands
// in its place.
struct EarlierRun {
    std::uint64_t bytes = 0;
    const char* coding = nullptr;
    std::optional<nlohmann::json> stored_coding{};
};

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
    std::optional<EarlierRun> earlier{};
    // What the completed file holds when it is not the server's file: an encoding kept as sent.
    std::string kept_as_sent{};
    // The size of the server's file that completes it, of the pattern of kSeed.
    std::uint64_t completed_size = kSize;
};

void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }

class PartialReplies : public ServedEngineTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(PartialReplies, CompletedOnlyWithTheWholeFile) {
    const ReplyCase& c = GetParam();
    server_->route("/f", test::answers_in_turn(c.head, c.gets));
    if (c.earlier) {
        const auto path = downloads_ / "file.bin";
        // Encoded bytes are no part of the file's own.
        write_file(path, c.earlier->coding ? std::string(c.earlier->bytes, 'z')
                                           : test::pattern_bytes(kSeed, 0, c.earlier->bytes));
        std::optional<std::string> coding;
        if (c.earlier->coding) coding = c.earlier->coding;
        ASSERT_TRUE(
            record_beside(path, {server_->url("/f"), kSize, "\"one\"", std::nullopt, coding}).ok());
        if (c.earlier->stored_coding) {
            const std::string record = record_path(path.string());
            nlohmann::json stored = nlohmann::json::parse(read_file(record));
            stored["content_encoding"] = *c.earlier->stored_coding;
            write_file(record, stored.dump());
        }
    }
    auto id = create_download_task(host(), server_->url("/f"), std::string("file.bin"),
                                   downloads_.string());
    ASSERT_TRUE(id.ok());
    const DownloadTask task = run(*id);

    EXPECT_EQ(task.status, c.status)
        << fmt_download_status(task.status) << " " << last_error_line();
    const std::string kept = read_file(task.file_path);
    if (c.status == DownloadStatus::Completed && !c.kept_as_sent.empty()) {
        EXPECT_TRUE(kept == c.kept_as_sent) << kept.size() << " bytes";
        EXPECT_EQ(task.downloaded_size, c.kept_as_sent.size());
        // Whole as sent, an encoding is its own size, whatever the server said of the file.
        EXPECT_EQ(task.total_size, c.kept_as_sent.size());
    } else if (c.status == DownloadStatus::Completed) {
        EXPECT_EQ(test::sha256_hex(kept), test::pattern_sha256(kSeed, c.completed_size));
        EXPECT_EQ(task.total_size, c.completed_size);
        EXPECT_EQ(task.downloaded_size, c.completed_size);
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
    "下载失败: 网络连接中断，重连失败: 服务器返回的数据与续传位置 100000 不符: 206 Partial Content "
    "(Content-Range: bytes 0-99999/*)";

// A start over in a new run whose server refuses or empties the HEAD and sends the whole file
// of the version on disk without a length, closing early: the record's size still holds.
ReplyCase started_over_in_a_new_run(const char* name, Route head) {
    return {name,
            std::move(head),
            {test::always(streamed_without_length(150'000)), test::always(announced_with_etag())},
            DownloadStatus::Completed,
            "",
            {kHalfOn, "bytes=150000-"},
            nullptr,
            EarlierRun{kHalf}};
}

// The file with ETag "one", its parts labelled gzip: no bytes of the file.
Route encoded_part_of_etag_one() {
    Route route = announced_with_etag();
    route.headers.add("Content-Encoding", "gzip");
    return route;
}

// A HEAD of the file in gzip: its length is the encoding's, not the file's.
Route encoded_head() {
    Route route = Route::filled(8192, 'z');
    route.headers.add("Content-Encoding", "gzip");
    return route;
}

Route in_chunks(Route route = whole_file()) {
    route.length = test::Length::Chunked;
    return route;
}

Route labelled_gzip(Route route) {
    route.headers.add("Content-Encoding", "gzip");
    return route;
}

// One address behind which two back ends answer in turn: A with this table's file (ETag "A"),
// and B with another version of it, of the same size and bytes of its own.
constexpr std::uint64_t kOtherSeed = 22;
Route tagged(Route route, const char* etag) {
    route.headers.add("ETag", etag);
    return route;
}
Route back_end_a() { return tagged(whole_file(), "\"A\""); }
Route back_end_b() { return tagged(Route::generated(kSize, kOtherSeed), "\"B\""); }

// Another version of the file, of 250,000 bytes: its whole file without validators or a
// length, and the part a request asks of it, naming its ETag "two".
constexpr std::uint64_t kLarger = 250'000;
Route larger_version_without_length() {
    Route route = Route::generated(kLarger, kSeed);
    route.length = test::Length::Absent;
    return route;
}
Answer part_of_the_larger_version() {
    return [](const Request& request) {
        Route route = test::partial_reply(test::asked_range(request, kLarger), kSeed,
                                          std::to_string(kLarger));
        route.headers.add("ETag", "\"two\"");
        return route;
    };
}
Route larger_versions_416() {
    Route route = Route::status_only(416);
    route.headers.add("Content-Range", "bytes */" + std::to_string(kLarger));
    route.headers.add("ETag", "\"two\"");
    return route;
}

// A new run whose range of the file on disk `first` answers from the larger version: the whole
// file follows, without a length or validators, and completes it.
ReplyCase another_version_in_a_new_run(const char* name, Route head, Answer first) {
    return {name,
            std::move(head),
            {std::move(first), test::always(larger_version_without_length())},
            DownloadStatus::Completed,
            "",
            {kHalfOn, ""},
            "服务器上的文件已改变，从头开始下载",
            EarlierRun{kHalf},
            {},
            kLarger};
}

Route head_without_length() {
    Route route = announced_with_etag();
    route.head = test::Head::WithoutLength;
    return route;
}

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
                  "服务器只发送了文件的一部分: 已收到 100000 字节，应为 200000 字节"},
        ReplyCase{"AnUnknownTotalAfterARefusedHead",
                  head_refused(),
                  {test::always(first_half_of_unknown_total())},
                  DownloadStatus::Failed,
                  kSpanRefused,
                  {},
                  "服务器只发送了文件的一部分: 已收到 100000 字节，文件大小未知"},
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
        // An encoding that begins the file is whole where its own framing ends it, and never
        // continued by a range.
        ReplyCase{"AnEncodedFirstReplyEndedByItsLastChunkIsWholeAsSent",
                  whole_file(),
                  {test::always(gzip_in_chunks(50'000)), test::always(whole_file())},
                  DownloadStatus::Completed,
                  "",
                  {""},
                  nullptr,
                  std::nullopt,
                  std::string(50'000, 'z')},
        ReplyCase{"AnEncodedFirstReplyCutShortStartsOver",
                  whole_file(),
                  {test::always(gzip_in_chunks(150'000, 60'000)), test::always(whole_file())},
                  DownloadStatus::Completed,
                  "",
                  {"", ""},
                  "已下载的数据是服务器编码后的内容，无法续传，从头开始下载"},
        ReplyCase{"AnEncodedFirstReplyClosedShortOfItsLengthStartsOver",
                  whole_file(),
                  {[](const Request&) {
                       Route route = Route::filled(150'000, 'z');
                       route.headers.add("Content-Encoding", "br");
                       route.faults.close_after = 60'000;
                       return route;
                   },
                   test::always(whole_file())},
                  DownloadStatus::Completed,
                  "",
                  {"", ""}},
        // The length of an encoded HEAD, or of an encoded reply, is the encoding's: it never ends
        // the plain body of the file.
        ReplyCase{"AnEncodedHeadsLengthIsNotTheFilesSize",
                  encoded_head(),
                  {test::always(in_chunks())},
                  DownloadStatus::Completed,
                  "",
                  {""}},
        ReplyCase{"AnEncodedLengthNeverEndsThePlainBodyThatStartsOver",
                  head_refused(),
                  {test::always(cut_after(60'000, labelled_gzip(Route::filled(150'000, 'z')))),
                   test::always(in_chunks())},
                  DownloadStatus::Completed,
                  "",
                  {"", ""}},
        // A start over describes the file by the reply it starts from: its validators and its
        // size, never those of the bytes cut away, whichever version each back end sends.
        ReplyCase{"AStartOverFromEncodedBytesTakesTheValidatorsOfItsReply",
                  back_end_a(),
                  {test::always(cut_after(60'000, labelled_gzip(back_end_a()))),
                   test::always(cut_after(40'000, back_end_b())), test::always(back_end_a())},
                  DownloadStatus::Completed,
                  "",
                  {"", "", "bytes=40000-"}},
        ReplyCase{"AStartOverFromAnEncodedPartTakesTheValidatorsOfItsReply",
                  back_end_a(),
                  {test::always(cut_after(kHalf, back_end_a())),
                   test::always(labelled_gzip(back_end_a())),
                   test::always(cut_after(40'000, back_end_b())), test::always(back_end_a())},
                  DownloadStatus::Completed,
                  "",
                  {"", kHalfOn, "", "bytes=40000-"}},
        // A start over whose reply names no validator keeps the one known of its version: the
        // next range asks for A alone, so B answers with its whole file, never with a part
        // appended to A's bytes (which a range of 80,000 on would show).
        ReplyCase{"AStartOverWithoutValidatorsKeepsTheVersionKnown",
                  back_end_a(),
                  {test::always(cut_after(60'000, labelled_gzip(back_end_a()))),
                   test::always(cut_after(40'000, whole_file())),
                   test::always(cut_after(40'000, back_end_b())), test::always(back_end_a())},
                  DownloadStatus::Completed,
                  "",
                  {"", "", "bytes=40000-", "bytes=40000-"}},
        ReplyCase{"AStartOverFromEncodedBytesTakesTheSizeOfItsReply",
                  back_end_a(),
                  {test::always(cut_after(60'000, labelled_gzip(back_end_a()))),
                   test::always(tagged(larger_version_without_length(), "\"B\""))},
                  DownloadStatus::Completed,
                  "",
                  {"", ""},
                  nullptr,
                  std::nullopt,
                  {},
                  kLarger},
        // A reply of another version forgets the size of the one before.
        ReplyCase{"AnotherVersionsPartOnAReconnectForgetsTheSizeBefore",
                  head_refused(),
                  {test::always(cut_after(kHalf, announced_with_etag())),
                   part_of_the_larger_version(), test::always(larger_version_without_length())},
                  DownloadStatus::Completed,
                  "",
                  {"", kHalfOn, ""},
                  "服务器上的文件已改变，从头开始下载",
                  std::nullopt,
                  {},
                  kLarger},
        another_version_in_a_new_run("AnotherVersions416InANewRunForgetsTheSizeBefore",
                                     head_refused(), test::always(larger_versions_416())),
        // Behind a HEAD of the version on disk, that HEAD goes with it: its size no longer ends
        // the file, whose whole reply names no size or validator of its own.
        another_version_in_a_new_run("AnotherVersionsPartInANewRunForgetsTheSizeOfTheHead",
                                     announced_with_etag(), part_of_the_larger_version()),
        another_version_in_a_new_run("AnotherVersions416InANewRunForgetsTheSizeOfTheHead",
                                     announced_with_etag(), test::always(larger_versions_416())),
        // A record whose coding is no text is no record of the engine's: the download begins
        // anew, never continuing bytes that may be encoded.
        ReplyCase{"AnEarlierRunsRecordWithACodingThatIsNoText",
                  announced_with_etag(),
                  {test::always(announced_with_etag())},
                  DownloadStatus::Completed,
                  "",
                  {""},
                  nullptr,
                  EarlierRun{kHalf, "gzip", 7}},
        ReplyCase{"AnEarlierRunsEncodedBytesStartOver",
                  announced_with_etag(),
                  {test::always(announced_with_etag())},
                  DownloadStatus::Completed,
                  "",
                  {""},
                  nullptr,
                  EarlierRun{kHalf, "gzip"}},
        // The size an earlier run recorded holds through a start over that nothing else sizes.
        // The same holds for a start over on a reconnect, which an encoded part of the same
        // version asks for.
        ReplyCase{
            "AStartOverOnAReconnectKeepsTheSizeBehindARefusedHead",
            head_refused(),
            {test::always(cut_after(kHalf, announced_with_etag())),
             test::always(encoded_part_of_etag_one()),
             test::always(streamed_without_length(150'000)), test::always(announced_with_etag())},
            DownloadStatus::Completed,
            "",
            {"", kHalfOn, "", "bytes=150000-"}},
        started_over_in_a_new_run("AStartOverInANewRunBehindAHeadOf405", head_refused()),
        started_over_in_a_new_run("AStartOverInANewRunBehindAHeadOf403", Route::status_only(403)),
        started_over_in_a_new_run("AStartOverInANewRunBehindAHeadWithoutLength",
                                  head_without_length()),
        // A strong ETag names the version whatever the date of the mirror that answers.
        ReplyCase{"MirrorsWithOneStrongETagAndDatesOfTheirOwn",
                  mirror("Mon, 01 Jan 2024 00:00:00 GMT"),
                  {test::always(cut_after(kHalf, mirror("Tue, 02 Jan 2024 00:00:00 GMT"))),
                   test::always(mirror("Wed, 03 Jan 2024 00:00:00 GMT"))},
                  DownloadStatus::Completed,
                  "",
                  {"", kHalfOn}}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// A server may answer a range with less of it than was asked: each whole span is progress, and
// the rest is asked for at once, without a wait and without counting an error.
TEST_F(PartialReplies, ShortSpansOfTheFileAreAskedOnAtOnce) {
    constexpr std::uint64_t kLarge = 1'000'000;
    constexpr std::uint64_t kSpan = 64'000;
    Route route = Route::generated(kLarge, kSeed);
    route.faults.span_bytes = kSpan;
    server_->route("/f", route);
    auto id = create_download_task(host(), server_->url("/f"), std::string("file.bin"),
                                   downloads_.string());
    ASSERT_TRUE(id.ok());
    const DownloadTask task = run(*id);

    EXPECT_EQ(task.status, DownloadStatus::Completed) << last_error_line();
    EXPECT_EQ(test::sha256_hex(read_file(task.file_path)), test::pattern_sha256(kSeed, kLarge));
    EXPECT_EQ(task.total_size, kLarge);
    EXPECT_EQ(gets("/f").size(), (kLarge + kSpan - 1) / kSpan);
    EXPECT_TRUE(clock_->completed_sleeps().empty()) << clock_->completed_sleeps().size();
    for (const auto& line : log_texts()) EXPECT_FALSE(line.starts_with("下载块时出错")) << line;
}

// Waits until `done` holds: a guard against a hung test, not a timing measure.
bool wait_until(const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// The length of the file at `path`, 0 when there is none.
std::uint64_t length_of(const std::string& path) {
    std::error_code error;
    const std::uint64_t length = std::filesystem::file_size(path, error);
    return error ? 0 : length;
}

// The file was begun anew after a server ignored a range, with the same version: the record
// says so at once, with the size that reply gave, so that a kill now loses nothing of it.
TEST_F(PartialReplies, AStartOverOfTheSameVersionIsRecordedAtOnce) {
    // The first reply gives no size and breaks at 50,000 bytes; the second, the whole file
    // with its length, stalls after 30,000.
    Route broken = streamed_without_length();
    broken.faults.reset_after = 50'000;
    Route sized_at_last = announced_with_etag();
    sized_at_last.ranges = test::Ranges::Unsupported;
    sized_at_last.faults.stall_after = 30'000;
    server_->route("/f", test::answers_in_turn(
                             head_refused(), {test::always(broken), test::always(sized_at_last)}));
    auto id = create_download_task(host(), server_->url("/f"), std::string("file.bin"),
                                   downloads_.string());
    ASSERT_TRUE(id.ok());
    const std::string path = find_task(tasks(), *id)->file_path;
    ASSERT_TRUE(start_download(host(), *id).ok());
    ASSERT_TRUE(wait_until([&] { return gets("/f").size() == 2 && length_of(path) == 30'000; }));
    const std::optional<DownloadRecord> record = read_record(path);
    ASSERT_TRUE(pause_download(host(), *id).ok());
    services_->transfers.wait_idle();

    ASSERT_EQ(gets("/f").size(), 2u);
    EXPECT_EQ(gets("/f")[1].headers.get("Range"), "bytes=50000-");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->total_size, kSize);
    EXPECT_EQ(record->etag, "\"one\"");
}

// A reply of another version in a new run leaves the HEAD of the version on disk behind: the
// record of the file begun anew names neither that HEAD's size nor its ETag, so that no later
// range asks for the bytes of the version cut away.
TEST_F(PartialReplies, AStartOverOfAnotherVersionRecordsNothingOfTheHead) {
    Route stalled = larger_version_without_length();
    stalled.faults.stall_after = 30'000;
    server_->route("/f", test::answers_in_turn(announced_with_etag(), {part_of_the_larger_version(),
                                                                       test::always(stalled)}));
    const std::string path = (downloads_ / "file.bin").string();
    write_file(path, test::pattern_bytes(kSeed, 0, kHalf));
    ASSERT_TRUE(record_beside(path, {server_->url("/f"), kSize, "\"one\""}).ok());
    auto id = create_download_task(host(), server_->url("/f"), std::string("file.bin"),
                                   downloads_.string());
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(start_download(host(), *id).ok());
    ASSERT_TRUE(wait_until([&] { return gets("/f").size() == 2 && length_of(path) == 30'000; }));
    const std::optional<DownloadRecord> record = read_record(path);
    ASSERT_TRUE(pause_download(host(), *id).ok());
    services_->transfers.wait_idle();

    ASSERT_TRUE(record);
    EXPECT_EQ(record->total_size, 0u);
    EXPECT_EQ(record->etag, std::nullopt);
}

// An encoding's bytes are never continued by a range: not after a pause, and not after a kill,
// whose next run finds their coding in the record.
TEST_F(PartialReplies, AnEncodedFileIsNeverContinuedByARange) {
    Route slow = gzip_in_chunks(150'000);
    slow.faults.bytes_per_second = 128 * 1024;
    server_->route("/f", test::answers_in_turn(announced_with_etag(),
                                               {test::always(slow), test::always(whole_file())}));
    auto id = create_download_task(host(), server_->url("/f"), std::string("file.bin"),
                                   downloads_.string());
    ASSERT_TRUE(id.ok());
    const std::string path = find_task(tasks(), *id)->file_path;
    ASSERT_TRUE(start_download(host(), *id).ok());
    ASSERT_TRUE(wait_for_bytes(path));
    const std::optional<DownloadRecord> left_by_a_kill = read_record(path);
    ASSERT_TRUE(pause_download(host(), *id).ok());
    services_->transfers.wait_idle();
    const std::optional<DownloadRecord> left_by_the_pause = read_record(path);
    ASSERT_GT(length_of(path), 0u);
    ASSERT_LT(length_of(path), 150'000u);

    ASSERT_TRUE(resume_download(host(), *id).ok());
    services_->transfers.wait_idle();
    const DownloadTask task = *find_task(tasks(), *id);
    EXPECT_EQ(task.status, DownloadStatus::Completed) << last_error_line();
    EXPECT_EQ(test::sha256_hex(read_file(path)), test::pattern_sha256(kSeed, kSize));
    ASSERT_EQ(gets("/f").size(), 2u);
    EXPECT_FALSE(gets("/f")[1].headers.has("Range"));
    ASSERT_TRUE(left_by_a_kill && left_by_the_pause);
    EXPECT_EQ(left_by_a_kill->content_encoding, "gzip");
    EXPECT_EQ(left_by_the_pause->content_encoding, "gzip");
}

}  // namespace
}  // namespace quorin::download::testing
