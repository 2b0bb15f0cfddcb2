#pragma once
// Decoder programs that misbehave as the real one never should, to show what the core makes of
// them: a shell script that writes fixed bytes to its output, then reads its input to its end.
#include <string>

namespace quorin::pictures::fixtures {

class FakeDecoder {
  public:
    // A decoder that writes `output` at once, whatever it is asked; with `reads_input` false it
    // ends a moment later (once it has been asked), having read nothing.
    explicit FakeDecoder(const std::string& output, bool reads_input = true);
    ~FakeDecoder();
    FakeDecoder(const FakeDecoder&) = delete;
    FakeDecoder& operator=(const FakeDecoder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string directory_;
    std::string path_;
};

}  // namespace quorin::pictures::fixtures
