// quorin-picture-decoder: the child process in which the core decodes catalogue pictures. A
// decoder library that panics, aborts, loops or takes all memory ends only this process and
// refuses only the picture it was given; the core kills it at the time limit and starts another.
// It reads requests from standard input and writes each answer to what was its standard output
// (pictures/common/decoder_protocol.hpp), until its input ends.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string>

#include "pictures/common/decoder_protocol.hpp"
#include "pictures/decoder/picture_decoding.hpp"
#include "pictures/decoder/pixbuf_loaders.hpp"
#include "pictures/decoder/svg_references.hpp"
#include "pictures/decoder/whole_transfers.hpp"

namespace {

using namespace quorin::pictures;

// Past twice the core's time limit for a picture (its first argument, in milliseconds) the
// decoder ends itself, should the core be gone and no longer kill it.
unsigned backstop_seconds(int argc, char** argv) {
    std::uint64_t limit = kPictureDecodeTimeLimit.count();
    if (argc > 1) {
        const std::string_view given = argv[1];
        std::uint64_t milliseconds = 0;
        const auto [end, error] =
            std::from_chars(given.data(), given.data() + given.size(), milliseconds);
        if (error == std::errc() && end == given.data() + given.size() && milliseconds > 0 &&
            milliseconds <= 3'600'000) {
            limit = milliseconds;
        }
    }
    return unsigned(2 * ((limit + 999) / 1000));
}

// The longest reason an answer carries.
constexpr std::size_t kReasonLimit = 1000;

// The private memory the process holds now (its data segment, heap and anonymous mappings),
// which the limit is counted on from.
std::uint64_t data_held() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmData:")) return std::strtoull(line.c_str() + 7, nullptr, 10) << 10;
    }
    return 0;
}

void limit_self() {
    // A decoder that crashes leaves no core behind: no core file, and, as it is not dumpable,
    // nothing for a core_pattern pipe (systemd-coredump, apport), which no core limit stops.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    prctl(PR_SET_DUMPABLE, 0);
    const rlim_t data = data_held() + kDecoderMemoryLimit;
    const rlimit memory{data, data};
    setrlimit(RLIMIT_DATA, &memory);
}

// The answers go out on a descriptor of their own, and standard output becomes standard error
// (/dev/null): the libraries write to standard output too (librsvg's and fontconfig's debugging,
// GLib's messages), and a line of theirs would be read as an answer. Their debugging, which
// the core's environment may ask for, is turned off: it only costs time here.
int take_answer_channel() {
    for (const char* debugging : {"RSVG_LOG", "FC_DEBUG", "G_MESSAGES_DEBUG"}) unsetenv(debugging);
    const int answers = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (answers < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return -1;
    return answers;
}

std::string one_line(std::string reason) {
    for (char& c : reason) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (reason.size() > kReasonLimit) reason.resize(kReasonLimit);
    return reason;
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned backstop = backstop_seconds(argc, argv);
    const int answers = take_answer_channel();
    if (answers < 0) return 2;
    limit_self();
    // librsvg's filters run on a pool of threads, one a processor unless told: one picture is
    // one processor's work, whatever it asks for.
    setenv("RAYON_NUM_THREADS", "1", 1);
    forbid_external_xml_resources();
    keep_only_catalogue_pixbuf_loaders();
    if (!write_all(answers, frame_header(FrameTag::Ready, 0))) return 0;
    for (;;) {
        std::string header(kFrameHeaderSize, '\0');
        if (!read_exact(STDIN_FILENO, header.data(), header.size())) return 0;  // the core is done
        const std::optional<FrameHeader> frame = parse_frame_header(header);
        const std::optional<PictureKind> kind = frame ? requested_kind(frame->tag) : std::nullopt;
        if (!kind || frame->length > kPictureByteLimit) return 2;
        std::string bytes(frame->length, '\0');
        if (!read_exact(STDIN_FILENO, bytes.data(), bytes.size())) return 2;

        alarm(backstop);
        quorin::Result<std::string> png = decode_picture(*kind, bytes);
        alarm(0);
        std::string answer = png ? std::move(*png) : one_line(png.error());
        const FrameTag tag = png ? FrameTag::Png : FrameTag::Refusal;
        if (!write_all(answers, frame_header(tag, std::uint32_t(answer.size())) + answer)) {
            return 0;
        }
    }
}
