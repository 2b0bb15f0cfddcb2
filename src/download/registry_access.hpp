#pragma once
// Short critical sections on the registries: each function locks one registry, copies or
// changes what it must, and lets go before it returns.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "download/registries.hpp"
#include "download/task.hpp"

namespace quorin::download {

using ControlSender = util::BroadcastSender<DownloadControl>;
using ControlReceiver = util::BroadcastReceiver<DownloadControl>;

// A copy of the task, or nothing.
std::optional<DownloadTask> find_task(DownloadTaskMap& tasks, const std::string& id);

// Applies `change` to the task in place and answers a copy of the result; nothing when the
// task is not registered.
std::optional<DownloadTask> update_task(DownloadTaskMap& tasks, const std::string& id,
                                        const std::function<void(DownloadTask&)>& change);

// Every registered file path.
std::vector<std::string> registered_paths(DownloadTaskMap& tasks);

// A fresh control channel whose sender replaces the task's registered one; the answer is the
// channel's receiver, which exists from the moment the channel does.
ControlReceiver register_control_channel(DownloadControlMap& controls, const std::string& id);

// Sends `kind` to whatever listens on the task's channel; nothing happens without a sender.
void send_control(DownloadControlMap& controls, const std::string& id, DownloadControl::Kind kind);

// Removes the task's sender only when it is the one `receiver` listens to, so a job that ends
// late never takes away the channel of a newer run.
void remove_own_control(DownloadControlMap& controls, const std::string& id,
                        const ControlReceiver& receiver);

// Removes the task's sender when no worker listens to it (a task that was never started, or
// whose job has ended); a listening job removes its own when it ends.
void remove_unheard_control(DownloadControlMap& controls, const std::string& id);

}  // namespace quorin::download
