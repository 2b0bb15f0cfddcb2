#include "pictures/decoder_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>  // FIONREAD: what a decoder left unread
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include "pictures/common/decoder_protocol.hpp"
#include "pictures/common/picture_format.hpp"

extern char** environ;

namespace quorin::pictures {

namespace {

using Clock = std::chrono::steady_clock;

std::string system_reason(int error) { return std::strerror(error); }

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// The milliseconds left before `deadline`, for poll: 0 once it has passed.
int milliseconds_left(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool ready(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int count = poll(&entry, 1, milliseconds_left(deadline));
        if (count < 0 && errno == EINTR) continue;
        return count > 0;
    }
}

enum class Transfer { Done, TimedOut, Ended };

// A write to a decoder that died ends in EPIPE; the SIGPIPE it raises is kept from the process
// (which would end) by blocking it on this thread and taking it back before it is unblocked.
class SigpipeHeld {
  public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~SigpipeHeld() {
        const timespec none{0, 0};
        while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }

  private:
    sigset_t pipe_;
    sigset_t before_;
};

Transfer write_all(int fd, std::string_view bytes, Clock::time_point deadline) {
    SigpipeHeld held;
    while (!bytes.empty()) {
        const ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(std::size_t(put));
        } else if (put < 0 && errno == EAGAIN) {
            if (!ready(fd, POLLOUT, deadline)) return Transfer::TimedOut;
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            return Transfer::Ended;
        }
    }
    return Transfer::Done;
}

Transfer read_exact(int fd, char* into, std::size_t count, Clock::time_point deadline) {
    while (count > 0) {
        const ssize_t got = read(fd, into, count);
        if (got > 0) {
            into += got;
            count -= std::size_t(got);
        } else if (got < 0 && errno == EAGAIN) {
            if (!ready(fd, POLLIN, deadline)) return Transfer::TimedOut;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return Transfer::Ended;
        }
    }
    return Transfer::Done;
}

std::string exit_reason(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = sigdescr_np(signal);
        return "the decoder ended by signal " + std::to_string(signal) +
               (name ? std::string(" (") + name + ")" : "");
    }
    return "the decoder ended with exit code " + std::to_string(WEXITSTATUS(status));
}

// Reaps a decoder whose output ended: it is on its way out, and gets a moment to finish dying
// before it is killed.
std::string reap_ended(DecoderProcess& decoder) {
    const auto grace = Clock::now() + std::chrono::seconds(1);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(decoder.pid, &status, WNOHANG);
        if (done == decoder.pid) break;
        if (done < 0 && errno != EINTR) {
            // Reaped already (no child of ours): its number may be another process's by now.
            decoder.pid = -1;
            return "the decoder ended";
        }
        if (Clock::now() > grace) {
            kill(decoder.pid, SIGKILL);
            while (waitpid(decoder.pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    decoder.pid = -1;
    return exit_reason(status);
}

DecoderAnswer ended(DecoderProcess& decoder, std::string reason) {
    if (decoder.pid > 0) end_decoder_process(decoder);
    close_fd(decoder.input);
    close_fd(decoder.output);
    return {DecoderAnswer::Kind::DecoderEnded, std::move(reason)};
}

// A PNG answer is taken only for a PNG of at most the kind's size: anything else is output the
// decoder should not have given (a library's line read as an answer), and it is trusted no more.
bool is_drawn_png(std::string_view png, PictureKind kind) {
    if (sniff_picture_format(png) != PictureFormat::Png) return false;
    const std::optional<PictureSize> size = raster_size(PictureFormat::Png, png);
    const auto side = std::uint64_t(longest_side(kind));
    return size && size->width > 0 && size->height > 0 && size->width <= side &&
           size->height <= side;
}

DecoderAnswer not_taken(DecoderAnswer answer) {
    answer.kind = DecoderAnswer::Kind::NotTaken;
    return answer;
}

// The bytes written to the decoder that it has not read.
int unread_bytes(const DecoderProcess& decoder) {
    int count = 0;
    return ioctl(decoder.input, FIONREAD, &count) == 0 ? count : 0;
}

// A decoder gone while it should be answering: one that had not read the whole request never
// took the picture (it was killed meanwhile, by the system's memory killer, or stopped reading).
DecoderAnswer lost(DecoderProcess& decoder, Transfer transfer, std::chrono::milliseconds limit) {
    const bool taken = unread_bytes(decoder) == 0;
    DecoderAnswer answer = transfer == Transfer::TimedOut
                               ? ended(decoder, "the decoder took longer than " +
                                                    std::to_string(limit.count()) + " ms")
                               : ended(decoder, reap_ended(decoder));
    return taken ? answer : not_taken(std::move(answer));
}

// Waits for a new decoder's word that it has started: one that ends first (a library missing,
// the wrong program) or says anything else took no picture.
std::optional<DecoderAnswer> await_ready(DecoderProcess& decoder, std::chrono::milliseconds limit) {
    std::string header(kFrameHeaderSize, '\0');
    const Transfer got =
        read_exact(decoder.output, header.data(), kFrameHeaderSize, Clock::now() + limit);
    if (got == Transfer::TimedOut) {
        return not_taken(ended(
            decoder, "the decoder did not start within " + std::to_string(limit.count()) + " ms"));
    }
    if (got == Transfer::Ended) return not_taken(ended(decoder, reap_ended(decoder)));
    const std::optional<FrameHeader> frame = parse_frame_header(header);
    if (!frame || frame->tag != FrameTag::Ready || frame->length != 0) {
        return not_taken(ended(decoder, "the decoder did not start as a picture decoder"));
    }
    decoder.ready = true;
    return std::nullopt;
}

}  // namespace

Result<DecoderProcess> start_decoder_process(const std::string& program,
                                             std::chrono::milliseconds time_limit) {
    int to_decoder[2], from_decoder[2];
    if (pipe2(to_decoder, O_CLOEXEC) != 0) return fail(system_reason(errno));
    if (pipe2(from_decoder, O_CLOEXEC) != 0) {
        const int error = errno;
        close(to_decoder[0]);
        close(to_decoder[1]);
        return fail(system_reason(error));
    }
    // The decoder gets its two pipes and /dev/null for its standard error, and nothing else the
    // core holds open; its signals start as the system's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_decoder[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_decoder[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string name = program;
    std::string limit = std::to_string(time_limit.count());
    char* argv[] = {name.data(), limit.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(to_decoder[0]);
    close(from_decoder[1]);
    if (error != 0) {
        close(to_decoder[1]);
        close(from_decoder[0]);
        return fail(system_reason(error));
    }
    fcntl(to_decoder[1], F_SETFL, O_NONBLOCK);
    fcntl(from_decoder[0], F_SETFL, O_NONBLOCK);
    return DecoderProcess{pid, to_decoder[1], from_decoder[0]};
}

DecoderAnswer ask_decoder(DecoderProcess& decoder, PictureKind kind, std::string_view bytes,
                          std::chrono::milliseconds time_limit) {
    if (!decoder.ready) {
        if (std::optional<DecoderAnswer> gone = await_ready(decoder, time_limit)) return *gone;
    }
    const auto deadline = Clock::now() + time_limit;
    const std::string header = frame_header(request_tag(kind), std::uint32_t(bytes.size()));
    for (std::string_view part : {std::string_view(header), bytes}) {
        if (Transfer sent = write_all(decoder.input, part, deadline); sent == Transfer::Ended) {
            return not_taken(ended(decoder, reap_ended(decoder)));  // gone while it waited
        } else if (sent == Transfer::TimedOut) {
            return not_taken(ended(decoder, "the decoder did not read the picture within " +
                                                std::to_string(time_limit.count()) + " ms"));
        }
    }
    std::string answer_header(kFrameHeaderSize, '\0');
    if (Transfer got = read_exact(decoder.output, answer_header.data(), kFrameHeaderSize, deadline);
        got != Transfer::Done) {
        return lost(decoder, got, time_limit);
    }
    const std::optional<FrameHeader> frame = parse_frame_header(answer_header);
    if (!frame || (frame->tag != FrameTag::Png && frame->tag != FrameTag::Refusal) ||
        frame->length > kAnswerPayloadLimit) {
        return ended(decoder, "the decoder answered out of turn");
    }
    std::string payload(frame->length, '\0');
    if (Transfer got = read_exact(decoder.output, payload.data(), payload.size(), deadline);
        got != Transfer::Done) {
        return lost(decoder, got, time_limit);
    }
    ++decoder.pictures;
    if (frame->tag == FrameTag::Refusal) return {DecoderAnswer::Kind::Refusal, std::move(payload)};
    if (!is_drawn_png(payload, kind)) {
        return ended(decoder, std::string("the decoder answered with no PNG of ") +
                                  (kind == PictureKind::Icon ? "an icon's" : "a screenshot's") +
                                  " size");
    }
    return {DecoderAnswer::Kind::Png, std::move(payload)};
}

void end_decoder_process(DecoderProcess& decoder) {
    close_fd(decoder.input);
    close_fd(decoder.output);
    if (decoder.pid > 0) {
        kill(decoder.pid, SIGKILL);
        while (waitpid(decoder.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    decoder.pid = -1;
}

}  // namespace quorin::pictures
