#pragma once
// What the control messages of a download add up to, as its job reads them from its own
// receiving end: paused or not, cancelled or not.
#include <cstdint>

#include "multi_thread_downloader/downloader.hpp"

namespace quorin::multi_thread_downloader {

class ControlState {
  public:
    explicit ControlState(ControlReceiver& control) : control_(control) {}

    // Takes every message waiting, without waiting for more.
    void drain();

    // While paused, waits for a Resume or a Cancel. Returns false when the channel closed
    // first (the download was replaced and nobody can resume it).
    bool wait_while_paused();

    bool paused() const { return paused_; }
    bool cancelled() const { return cancelled_; }
    // The Pause messages taken so far, also those a Resume has undone since.
    std::uint64_t pauses() const { return pauses_; }

  private:
    void apply(DownloadControl message);

    ControlReceiver& control_;
    bool paused_ = false;
    bool cancelled_ = false;
    std::uint64_t pauses_ = 0;
};

}  // namespace quorin::multi_thread_downloader
