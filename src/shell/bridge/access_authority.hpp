#pragma once
// Which platform-service commands a page may invoke, from which window and content, and the
// scopes those commands read. Built once from the compiled-in tables; never changed after.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/bridge/invoke.hpp"

namespace quorin::shell {

struct CommandGrant {
    // Local: the sending page came from our own embedded assets. Otherwise the grant is for
    // remote pages whose URL matches `remote_url` (a glob).
    bool local = true;
    std::string remote_url;
    std::vector<std::string> windows;   // globs over the sending window's label
    std::vector<std::string> webviews;  // globs over the sending webview's label
    std::optional<std::uint64_t> scope_id;

    bool operator==(const CommandGrant&) const = default;
};

// Ordered by key, so the tables read in ascending key order.
using CommandTable = std::map<std::string, std::vector<CommandGrant>>;

// Scope entries in the form the owning service reads (here: {"url": "<pattern>"}).
struct ScopeSet {
    std::vector<nlohmann::json> allow;
    std::vector<nlohmann::json> deny;

    bool operator==(const ScopeSet&) const = default;
};

struct CapabilityTables {
    CommandTable allowed;
    CommandTable denied;
    std::map<std::uint64_t, ScopeSet> command_scopes;
    std::map<std::string, ScopeSet> global_scopes;  // by service name
};

// Glob over whole labels: "*" any run, "?" one character, "[abc]", "[a-z]", "[!a]" a class.
// Characters are Unicode code points of UTF-8 text.
bool glob_match(std::string_view pattern, std::string_view text);

// Immutable after construction, so it may be queried from any thread without a lock.
class AccessAuthority {
  public:
    explicit AccessAuthority(CapabilityTables tables);

    // The grants under which `key` may run for a call from `origin`; nothing when refused
    // (a key in the denied table, no such key, or no grant matching the origin kind and labels).
    std::optional<std::vector<CommandGrant>> resolve_access(std::string_view key,
                                                            const InvokeOrigin& origin) const;

    // The command scopes named by the grants' scope ids, in grant order.
    std::vector<ScopeSet> command_scopes(const std::vector<CommandGrant>& grants) const;
    // The global scope of a service; an empty set when it has none.
    ScopeSet global_scope(std::string_view service) const;

    const CapabilityTables& tables() const { return tables_; }

  private:
    CapabilityTables tables_;
};

}  // namespace quorin::shell
