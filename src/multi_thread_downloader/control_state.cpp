#include "multi_thread_downloader/control_state.hpp"

namespace quorin::multi_thread_downloader {

void ControlState::apply(DownloadControl message) {
    switch (message) {
        case DownloadControl::Pause:
            paused_ = true;
            ++pauses_;
            break;
        case DownloadControl::Resume:
            paused_ = false;
            break;
        case DownloadControl::Cancel:
            cancelled_ = true;
            break;
    }
}

void ControlState::drain() {
    DownloadControl message{};
    for (;;) {
        switch (control_.try_recv(message)) {
            case util::RecvStatus::Message:
                apply(message);
                break;
            case util::RecvStatus::Lagged:
                break;  // the newest messages still follow
            case util::RecvStatus::Empty:
            case util::RecvStatus::Closed:
                return;
        }
    }
}

bool ControlState::wait_while_paused() {
    DownloadControl message{};
    while (paused_ && !cancelled_) {
        switch (control_.recv(message)) {
            case util::RecvStatus::Message:
                apply(message);
                break;
            case util::RecvStatus::Lagged:
            case util::RecvStatus::Empty:
                break;
            case util::RecvStatus::Closed:
                return false;
        }
    }
    return true;
}

}  // namespace quorin::multi_thread_downloader
