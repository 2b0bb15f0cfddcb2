#pragma once
// The three shared registries. One mutex each: never hold two at once, never hold one
// across a wait or an emission.
#include <mutex>
#include <string>
#include <unordered_map>

#include "download/task.hpp"
#include "util/broadcast_channel.hpp"

namespace quorin::multi_thread_downloader {
enum class DownloadControl : std::uint8_t { Pause = 0, Cancel = 1, Resume = 2 };
}

namespace quorin::download {

inline constexpr std::size_t kControlChannelCapacity = 10;

template <class Value>
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, Value> map;
};

struct DownloadTaskMap : Registry<DownloadTask> {};
struct DownloadControlMap : Registry<util::BroadcastSender<DownloadControl>> {};
struct MultiThreadControlMap
    : Registry<util::BroadcastSender<multi_thread_downloader::DownloadControl>> {};

}  // namespace quorin::download
