/*
 * Runs a small HTTP/1.1 server on a loopback port, driven by one thread around poll(). serve()
 * accepts connections, reads a request head, copies the reply routed for its path and moves the
 * connection through its stages until it is closed. Test threads add routes and read back requests
 * under mutex_, which guards routes_, requests_ and open_, while the connections belong to the
 * serving thread and need no lock. A connection takes one request. The destructor ends the loop
 * through the wake pipe and joins the thread before it closes the descriptors.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

std::string lowered(std::string_view text) {
    std::string result(text);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Returns a view into the caller's text, so the result must not outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string_view standardReason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// "GET /a?b HTTP/1.1" and the header lines after it; false when the head is not one.
bool parseHead(std::string_view head, LocalHttpServer::Request& request) {
    const auto lineEnd = head.find("\r\n");
    const std::string_view first = head.substr(0, lineEnd);
    const auto space = first.find(' ');
    // Without a first space the search starts at npos and finds nothing, so both checks below see
    // npos and no index wraps round.
    const auto secondSpace = first.find(' ', space == std::string_view::npos ? space : space + 1);
    if (space == std::string_view::npos || secondSpace == std::string_view::npos)
        return false;
    request.method = first.substr(0, space);
    // For "GET /a?b HTTP/1.1" the spaces are at 3 and 8, so the target is the 4 characters "/a?b",
    // split into path "/a" and query "b".
    const std::string_view target = first.substr(space + 1, secondSpace - space - 1);
    const auto question = target.find('?');
    request.path = target.substr(0, question);
    request.query =
        question == std::string_view::npos ? std::string() : std::string(target.substr(question + 1));
    // A head that is just the request line starts at its own end and skips the loop.
    std::size_t at = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        auto end = head.find("\r\n", at);
        // The caller cuts the head before the blank line, so the last header has no line break of
        // its own.
        if (end == std::string_view::npos)
            end = head.size();
        const std::string_view line = head.substr(at, end - at);
        // A line without a colon is passed over and does not fail the request. Names keep the case
        // they were sent in; Request::header() ignores case when it looks them up.
        if (const auto colon = line.find(':'); colon != std::string_view::npos)
            request.headers.emplace_back(std::string(line.substr(0, colon)),
                                         std::string(trimmed(line.substr(colon + 1))));
        at = end + 2;
    }
    return true;
}

// Sets the descriptor to -1, so a second call on the same variable does nothing.
void closeQuietly(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

LocalHttpServer::Reply LocalHttpServer::Reply::text(std::string body, int status, std::string reason) {
    Reply reply;
    reply.status = status;
    reply.reason = std::move(reason);
    reply.body = std::move(body);
    return reply;
}

LocalHttpServer::Reply LocalHttpServer::Reply::redirect(int status, std::string location) {
    Reply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

// Sets the fault alone; what the fault works with, such as body, hugeBytes or trickleInterval, is
// for the caller to fill in on the result.
LocalHttpServer::Reply LocalHttpServer::Reply::of(Fault fault) {
    Reply reply;
    reply.fault = fault;
    return reply;
}

// Ignores case and returns the first match. A missing header and one with an empty value both give
// an empty string.
std::string LocalHttpServer::Request::header(std::string_view name) const {
    const std::string wanted = lowered(name);
    for (const auto& [key, value] : headers)
        if (lowered(key) == wanted)
            return value;
    return {};
}

// A connection goes Reading → Waiting (the delay) → Sending ↔ Trickling, or Holding, then closes.
struct LocalHttpServer::Connection {
    enum class Stage { Reading, Waiting, Sending, Trickling, Holding };

    int fd = -1;
    Stage stage = Stage::Reading;
    std::string in;
    Request request;
    Reply reply;
    // The bytes queued for the socket, of which the first "sent" have gone. refill() runs once the
    // two are level.
    std::string out;
    std::size_t sent = 0;
    // Body bytes of a Huge reply not yet generated; they are made piece by piece and not held in
    // memory.
    std::size_t hugeLeft = 0;
    std::size_t trickled = 0; // body bytes trickled so far
    // Meaningful in the Waiting and Trickling stages, the ones timed() names.
    Clock::time_point due;
    // A mark only: serve() closes the descriptor and drops the connection when it next sweeps the
    // list.
    bool closed = false;

    bool timed() const { return stage == Stage::Waiting || stage == Stage::Trickling; }

    // A null length leaves Content-Length out, and the client then learns the body's end from the
    // connection closing. With omitReason the blank after the status goes too.
    std::string head(int status, std::string_view reason,
                     const std::vector<std::pair<std::string, std::string>>& extra,
                     const std::size_t* length) const {
        std::string text = "HTTP/1.1 " + std::to_string(status);
        if (!reply.omitReason)
            text += " " + std::string(reason.empty() ? standardReason(status) : reason);
        text += "\r\n";
        for (const auto& [name, value] : extra)
            text += name + ": " + value + "\r\n";
        if (length)
            text += "Content-Length: " + std::to_string(*length) + "\r\n";
        return text + "Connection: close\r\n\r\n";
    }

    // The request's reply is due: what it sends first, or how it ends.
    void answer() {
        const Reply& r = reply;
        switch (r.fault) {
        case Fault::None: {
            const std::size_t length = r.body.size();
            out = head(r.status, r.reason, r.headers, &length) + r.body;
            break;
        }
        case Fault::NeverAnswer:
            // Holding has no due time and nothing to send, so the connection stays open until the
            // client leaves or the server stops.
            stage = Stage::Holding;
            return;
        case Fault::CloseWithoutAnswer:
            closed = true;
            return;
        case Fault::Trickle: {
            const std::size_t length = r.body.size();
            // Announces the whole length but queues the head alone; refill() and step() then pass
            // the body out byte by byte.
            out = head(r.status, r.reason, r.headers, &length);
            break;
        }
        case Fault::Huge:
            out = head(r.status, r.reason, r.headers, r.announceLength ? &r.hugeBytes : nullptr);
            hugeLeft = r.hugeBytes;
            break;
        case Fault::RedirectToSelf: {
            const std::size_t none = 0;
            // Points back at the same path and query, so a client that follows redirects keeps
            // returning and each round is recorded as a new request.
            const std::string target = request.path + (request.query.empty() ? "" : "?" + request.query);
            out = head(302, "", {{"Location", target}}, &none);
            break;
        }
        }
        sent = 0;
        stage = Stage::Sending;
    }

    // Everything queued has gone: the next piece of the body, a pause of the trickle, or the end.
    void refill(Clock::time_point now) {
        out.clear();
        sent = 0;
        if (hugeLeft > 0) {
            // Pieces of at most 65536 bytes: a body of 150000 goes out as 65536, 65536 and 18928.
            const std::size_t piece = std::min<std::size_t>(hugeLeft, 64u << 10);
            out.assign(piece, 'x');
            hugeLeft -= piece;
        } else if (reply.fault == Fault::Trickle && trickled < reply.body.size()) {
            stage = Stage::Trickling;
            // The pause counts from when the socket took the previous bytes, not from a fixed
            // schedule.
            due = now + reply.trickleInterval;
        } else {
            closed = true;
        }
    }

    void step(Clock::time_point now) {
        // answer() never leaves the stage at Trickling, so the check below cannot fire for a reply
        // that has only just begun.
        if (stage == Stage::Waiting && now >= due)
            answer();
        if (stage == Stage::Trickling && now >= due) {
            // The index is in range because refill() enters Trickling only while body bytes
            // remain.
            out.assign(1, reply.body[trickled++]);
            sent = 0;
            stage = Stage::Sending;
        }
    }
};

LocalHttpServer::LocalHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one, which getsockname reads back after the bind.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        // The pipe is made last, so whichever step failed, the listener is the only descriptor
        // there can be to close.
        closeQuietly(listener_);
        throw std::runtime_error("LocalHttpServer: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, when the listener and the pipe exist. The socket is already listening, so a
    // client that connects right after construction waits in the backlog.
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    const char stop = 1;
    // The byte wakes poll() even when it waits without a limit. Joining before the closes keeps
    // the thread from using descriptors that are already gone.
    [[maybe_unused]] const auto written = ::write(wake_[1], &stop, 1);
    thread_.join();
    closeQuietly(listener_);
    closeQuietly(wake_[0]);
    closeQuietly(wake_[1]);
}

std::string LocalHttpServer::url(std::string_view pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

// Replaces an earlier reply for the path. Give the path without a query, as requests are matched
// on the path alone. A request already read keeps the reply it copied.
void LocalHttpServer::route(std::string path, Reply reply) {
    std::lock_guard lock(mutex_);
    std::erase_if(routes_, [&](const auto& entry) { return entry.first == path; });
    routes_.emplace_back(std::move(path), std::move(reply));
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Counts from the server's start, so requests that came before the call are included. Returns
// false when the limit passes first. A request counts once its head is read, even if it is never
// answered.
bool LocalHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

std::size_t LocalHttpServer::openConnections() const {
    std::lock_guard lock(mutex_);
    return open_;
}

// Returns 0 when no port could be had.
int LocalHttpServer::closedPort() {
    // The kernel hands out a free port and it is let go at once; nothing takes it in between
    // unless another program binds that very port in that instant.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
    return port;
}

void LocalHttpServer::serve() {
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<pollfd> polled;
    for (;;) {
        // One reading of the clock serves both the steps and the timeouts of this turn.
        const Clock::time_point now = Clock::now();
        for (auto& connection : connections)
            connection->step(now);
        const auto before = connections.size();
        // Finished connections are removed here, before the poll list is built. The code further
        // down only marks them, because erasing there would break the match between polled[i] and
        // connections[i - 2].
        std::erase_if(connections, [](const auto& connection) {
            if (connection->closed)
                ::close(connection->fd);
            return connection->closed;
        });
        if (connections.size() != before) {
            std::lock_guard lock(mutex_);
            open_ -= before - connections.size();
        }

        int timeout = -1;
        for (const auto& connection : connections)
            if (connection->timed()) {
                // Rounded up: with 0.4 ms left, rounding down would give 0 and the loop would spin
                // until the time came. An overdue time is raised to 0, since a negative timeout
                // makes poll() wait forever.
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(connection->due - now).count();
                timeout = timeout < 0 ? int(std::max<long long>(0, wait))
                                      : std::min(timeout, int(std::max<long long>(0, wait)));
            }
        polled.assign({{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}});
        for (const auto& connection : connections) {
            // POLLIN is watched in each stage to notice a client that leaves. POLLOUT is added
            // only while sending, because a writable idle socket would wake the loop at once,
            // again and again.
            const short events = connection->stage == Connection::Stage::Sending ? POLLIN | POLLOUT : POLLIN;
            polled.push_back({connection->fd, events, 0});
        }
        // An interrupted poll carries on with revents still zero, so the turn handles nothing and
        // the loop polls again.
        if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR)
            break;
        if (polled[0].revents)
            break;
        if (polled[1].revents & POLLIN) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                auto connection = std::make_unique<Connection>();
                connection->fd = fd;
                // Added behind those already polled; the loop below stops at polled.size(), so the
                // newcomer is first polled next turn.
                connections.push_back(std::move(connection));
                std::lock_guard lock(mutex_);
                ++open_;
            }
        }
        for (std::size_t i = 2; i < polled.size(); ++i) {
            Connection& connection = *connections[i - 2];
            if (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                const ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, 0);
                // Zero means the client closed its side, which ends the connection even in the
                // middle of a reply. EAGAIN and EINTR merely mean nothing was read this time.
                if (got <= 0 && !(got < 0 && (errno == EAGAIN || errno == EINTR))) {
                    connection.closed = true; // the client gave up
                    continue;
                }
                if (got > 0 && connection.stage == Connection::Stage::Reading) {
                    // A head may arrive in several pieces, so they are gathered until the blank
                    // line shows. More than 64 KiB without one closes the connection. Bytes after
                    // the head are ignored.
                    connection.in.append(buffer, std::size_t(got));
                    const auto end = connection.in.find("\r\n\r\n");
                    if (end == std::string::npos) {
                        connection.closed = connection.in.size() > (64u << 10);
                        continue;
                    }
                    if (!parseHead(std::string_view(connection.in).substr(0, end), connection.request)) {
                        connection.closed = true;
                        continue;
                    }
                    std::lock_guard lock(mutex_);
                    const auto route = std::find_if(routes_.begin(), routes_.end(), [&](const auto& entry) {
                        return entry.first == connection.request.path;
                    });
                    // Copied under the lock, so a later route() call cannot change a reply that is
                    // under way.
                    connection.reply =
                        route != routes_.end() ? route->second : Reply::text("no such page", 404);
                    connection.stage = Connection::Stage::Waiting;
                    // Even a zero delay passes through Waiting: the time is then already due, the
                    // next poll returns at once or the next step() answers.
                    connection.due = Clock::now() + connection.reply.delay;
                    requests_.push_back(connection.request);
                    arrived_.notify_all();
                }
            }
            if ((polled[i].revents & POLLOUT) && connection.stage == Connection::Stage::Sending) {
                // The socket may take just part of the queue, and the rest goes on a later turn.
                // MSG_NOSIGNAL turns a write to a departed client into an error instead of a
                // SIGPIPE that would end the test process.
                const ssize_t put = ::send(connection.fd, connection.out.data() + connection.sent,
                                           connection.out.size() - connection.sent, MSG_NOSIGNAL);
                if (put < 0 && errno != EAGAIN && errno != EINTR)
                    connection.closed = true;
                else if (put > 0)
                    connection.sent += std::size_t(put);
                if (!connection.closed && connection.sent == connection.out.size())
                    connection.refill(Clock::now());
            }
        }
    }
    // Cuts off what is still open at the stop, held connections included.
    for (auto& connection : connections)
        ::close(connection->fd);
    std::lock_guard lock(mutex_);
    open_ = 0;
}

} // namespace testing_support
