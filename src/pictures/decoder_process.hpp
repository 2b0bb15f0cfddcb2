#pragma once
// One picture decoder process as the core holds it: started with nothing of the core's open but
// the two pipes it reads from and writes to, asked one picture at a time under a deadline, and
// killed and reaped when it overruns or goes wrong.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

#include "pictures/common/picture_bounds.hpp"
#include "util/result.hpp"

namespace quorin::pictures {

struct DecoderProcess {
    pid_t pid = -1;
    int input = -1;         // the decoder's standard input
    int output = -1;        // the decoder's standard output
    bool ready = false;     // it said it has started
    unsigned pictures = 0;  // the pictures it answered
};

// Starts `program` with its standard error on /dev/null, telling it the time limit it is held
// to (it ends itself past twice that, should the core be gone); the system's reason when it
// cannot.
Result<DecoderProcess> start_decoder_process(const std::string& program,
                                             std::chrono::milliseconds time_limit);

struct DecoderAnswer {
    // The decoder drew the picture or refused it; it went while it had the picture (the
    // picture's doing); or it went before it had read the whole picture, or never started (no
    // doing of the picture's: another decoder may take it).
    enum class Kind { Png, Refusal, DecoderEnded, NotTaken };
    Kind kind;
    // The PNG; the decoder's reason; or why the decoder is gone (it was then ended and reaped).
    std::string text;
};

// Waits for a decoder not yet ready to say so, then sends the picture and reads the answer,
// each within `time_limit`. A decoder that passes it, dies, or answers out of turn is killed
// and reaped, its descriptors closed. A PNG answer is one of at most the kind's size.
DecoderAnswer ask_decoder(DecoderProcess& decoder, PictureKind kind, std::string_view bytes,
                          std::chrono::milliseconds time_limit);

// Closes the decoder's input (it ends when its input ends), kills it and reaps it.
void end_decoder_process(DecoderProcess& decoder);

}  // namespace quorin::pictures
