#include "support/h2_front.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

namespace quorin::test {

namespace {

// A free loopback port: bound once by the kernel's choice, then released for nghttpx.
std::uint16_t free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool accepts_connections(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

H2Front::H2Front(std::uint16_t backend_port) {
    folder_ = std::filesystem::temp_directory_path() /
              ("h2-front-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    if (make_certificates()) start(backend_port);
}

H2Front::~H2Front() {
    if (child_ > 0) {
        ::kill(child_, SIGTERM);
        ::waitpid(child_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// A throwaway authority and a server certificate for localhost and 127.0.0.1, valid one day.
bool H2Front::make_certificates() {
    const std::string dir = folder_.string();
    std::ofstream(folder_ / "server.ext") << "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                                             "basicConstraints=CA:FALSE\n"
                                             "extendedKeyUsage=serverAuth\n";
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const bool made =
        run("openssl req -x509" + ec + " -keyout " + dir + "/ca.key -out " + dir +
            "/ca.pem -days 1 -subj '/CN=quorin test authority'"
            " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign") &&
        run("openssl req" + ec + " -keyout " + dir + "/server.key -out " + dir +
            "/server.csr -subj /CN=localhost") &&
        run("openssl x509 -req -in " + dir + "/server.csr -CA " + dir + "/ca.pem -CAkey " + dir +
            "/ca.key -CAcreateserial -days 1 -extfile " + dir + "/server.ext -out " + dir +
            "/server.pem");
    if (!made) error_ = "openssl could not make the test certificates";
    return made;
}

bool H2Front::start(std::uint16_t backend_port) {
    tls_port_ = free_port();
    h2c_port_ = free_port();
    const std::string dir = folder_.string();
    std::vector<std::string> args = {
        "nghttpx",
        "--conf=/dev/null",
        "--frontend=127.0.0.1," + std::to_string(tls_port_),
        "--frontend=127.0.0.1," + std::to_string(h2c_port_) + ";no-tls",
        "--backend=127.0.0.1," + std::to_string(backend_port),
        "--workers=1",
        "--no-ocsp",
        "--no-via",
        "--errorlog-file=" + dir + "/error.log",
        dir + "/server.key",
        dir + "/server.pem",
    };
    child_ = ::fork();
    if (child_ == 0) {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execvp("nghttpx", argv.data());
        ::_exit(127);
    }
    if (child_ < 0) {
        error_ = "cannot start nghttpx";
        return false;
    }
    // Waits for both listeners; a guard against a hung start, not a timing measure.
    for (int i = 0; i < 1000; ++i) {
        if (accepts_connections(tls_port_) && accepts_connections(h2c_port_)) return true;
        if (::waitpid(child_, nullptr, WNOHANG) == child_) {
            child_ = -1;
            error_ = "nghttpx ended at start (see its error log)";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "nghttpx did not start listening";
    return false;
}

std::string H2Front::tls_url(const std::string& path) const {
    return "https://localhost:" + std::to_string(tls_port_) + path;
}

std::string H2Front::h2c_origin() const { return "127.0.0.1:" + std::to_string(h2c_port_); }

std::string H2Front::h2c_url(const std::string& path) const {
    return "http://" + h2c_origin() + path;
}

}  // namespace quorin::test
