#include "servers/webproxy/testing/OriginServer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/net/testing/ScriptedPeer.h"
#include "servers/webproxy/testing/GzipMember.h"

namespace pennaro::testing {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxRequestHead = 1024 * 1024;

Milliseconds Left(Clock::time_point deadline) {
    return std::max(Milliseconds(0), std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()));
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The Content-Length of a request head; 0 when it has none.
std::size_t ContentLengthOf(const std::string& head) {
    const std::string lower = Lower(head);
    const std::size_t at = lower.find("\ncontent-length:");
    if (at == std::string::npos) return 0;
    std::size_t pos = at + 16;
    while (pos < lower.size() && lower[pos] == ' ') ++pos;
    std::size_t length = 0;
    while (pos < lower.size() && std::isdigit(static_cast<unsigned char>(lower[pos])))
        length = length * 10 + static_cast<std::size_t>(lower[pos++] - '0');
    return length;
}

std::string TargetOf(const std::string& head) {
    const std::size_t first = head.find(' ');
    if (first == std::string::npos) return {};
    const std::size_t second = head.find_first_of(" \r\n", first + 1);
    return head.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string Hex(std::size_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%zx", value);
    return text;
}

std::string HeadOf(const OriginResponse& response, std::uint64_t bodySize) {
    std::string head = "HTTP/1.1 " + response.status + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    if (response.gzip && response.patternBytes == 0) head += "Content-Encoding: gzip\r\n";
    switch (response.framing) {
        case OriginResponse::Framing::ContentLength:
            head += "Content-Length: " + std::to_string(bodySize) + "\r\n";
            break;
        case OriginResponse::Framing::Chunked: head += "Transfer-Encoding: chunked\r\n"; break;
        case OriginResponse::Framing::CloseDelimited: break;
    }
    return head + "\r\n";
}

OriginResponse Plain(std::string status) {
    OriginResponse response;
    response.status = std::move(status);
    response.headers = {{"Content-Type", "text/plain"}};
    response.body = response.status + "\n";
    return response;
}

}  // namespace

std::string OriginResponseBytes(const OriginResponse& response) {
    const std::string body = response.gzip ? GzipMember(response.body) : response.body;
    std::string bytes = HeadOf(response, body.size());
    if (response.framing != OriginResponse::Framing::Chunked) return bytes + body;
    const std::size_t chunk = std::max<std::size_t>(1, response.chunkSize);
    for (std::size_t offset = 0; offset < body.size(); offset += chunk) {
        const std::size_t size = std::min(chunk, body.size() - offset);
        bytes += Hex(size) + "\r\n" + body.substr(offset, size) + "\r\n";
    }
    return bytes + "0\r\n\r\n";
}

OriginServer::OriginServer(std::map<std::string, OriginResponse> fixtures, Mode mode, Milliseconds lifetime)
    : fixtures_(std::move(fixtures)), mode_(mode), deadline_(Clock::now() + lifetime), listener_(0) {
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

OriginServer::~OriginServer() { Stop(); }

void OriginServer::Stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        changed_.notify_all();
    }
    listener_.Stop();
    if (acceptor_.joinable()) acceptor_.join();
    threads_.StopAll(Clock::now() + Milliseconds(30'000));
}

void OriginServer::AcceptLoop() {
    try {
        for (;;) {
            auto accepted = listener_.Accept(Left(deadline_));
            if (!accepted) break;  // the deadline
            std::size_t index;
            {
                std::lock_guard guard(lock_);
                index = connections_++;
            }
            threads_.Start(std::move(accepted->socket), [this, index](Socket& socket) { Serve(socket, index); });
        }
    } catch (const SocketError&) {
        // Stopped.
    }
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        changed_.notify_all();
    }
    threads_.StopAll(Clock::now() + Milliseconds(30'000));
}

bool OriginServer::WaitOrStop(Milliseconds duration) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, std::min(duration, Left(deadline_)), [this] { return stopping_; }) ||
           Clock::now() >= deadline_;
}

bool OriginServer::ReadRequest(Socket& socket, RecordedRequest& request) {
    char buffer[65536];
    std::size_t headEnd = std::string::npos;
    while ((headEnd = request.bytes.find("\r\n\r\n")) == std::string::npos) {
        if (request.bytes.size() > kMaxRequestHead) return false;
        const std::size_t n = socket.Recv(buffer, sizeof buffer, Left(deadline_));
        if (n == 0) return false;
        request.bytes.append(buffer, n);
    }
    const std::string head = request.bytes.substr(0, headEnd + 4);
    const std::size_t length = ContentLengthOf(head);
    while (request.bytes.size() < head.size() + length) {
        const std::size_t n =
            socket.Recv(buffer, std::min(sizeof buffer, head.size() + length - request.bytes.size()), Left(deadline_));
        if (n == 0) return false;
        request.bytes.append(buffer, n);
    }
    request.target = TargetOf(head);
    request.body = request.bytes.substr(head.size());
    return true;
}

void OriginServer::Serve(Socket& socket, std::size_t connection) {
    RecordedRequest request;
    request.connection = connection;
    bool complete = false;
    try {
        complete = ReadRequest(socket, request);
    } catch (const SocketError&) {
    }
    if (!request.bytes.empty()) {
        std::lock_guard guard(lock_);
        requests_.push_back(request);
        changed_.notify_all();
    }
    if (!complete) return;

    std::string path = request.target;
    const bool absolute = path.rfind("http://", 0) == 0;
    OriginResponse response;
    if (absolute != (mode_ == Mode::OuterProxy)) {
        response = Plain("400 Bad Request");
    } else {
        if (absolute) {
            const std::size_t slash = path.find('/', 7);
            path = slash == std::string::npos ? "/" : path.substr(slash);
        }
        const auto found = fixtures_.find(path);
        response = found == fixtures_.end() ? Plain("404 Not Found") : found->second;
    }
    try {
        if (response.patternBytes != 0) {
            SendPattern(socket, response);
        } else {
            Play(socket, response);
        }
    } catch (const SocketError&) {
        // The client went away.
    }
    std::lock_guard guard(lock_);
    ++responsesDone_;
    changed_.notify_all();
}

void OriginServer::Play(Socket& socket, const OriginResponse& response) {
    std::string bytes = OriginResponseBytes(response);
    const bool cut = response.cutAfter < bytes.size();
    if (cut) bytes.resize(response.cutAfter);
    const std::size_t pieces = std::clamp<std::size_t>(response.pieces, 1, std::max<std::size_t>(1, bytes.size()));
    const std::size_t piece = (bytes.size() + pieces - 1) / pieces;
    for (std::size_t offset = 0, i = 0; offset < bytes.size(); offset += piece, ++i) {
        if (i == 1 && response.holdAfterFirstPiece) {
            std::unique_lock guard(lock_);
            changed_.wait_for(guard, Left(deadline_), [this] { return stopping_ || released_; });
            if (stopping_ || !released_) return;
        }
        if (i > 0 && WaitOrStop(response.pieceDelay)) return;
        socket.Send(std::string_view(bytes).substr(offset, piece), Left(deadline_));
    }
    if (cut && response.cut == OriginResponse::Cut::Stall) WaitOrStop(Left(deadline_));
}

void OriginServer::SendPattern(Socket& socket, const OriginResponse& response) {
    socket.Send(HeadOf(response, response.patternBytes), Left(deadline_));
    std::string chunk(64 * 1024, '\0');
    std::uint64_t sent = 0;
    while (sent < response.patternBytes) {
        const std::size_t size =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), response.patternBytes - sent));
        for (std::size_t i = 0; i < size; ++i) chunk[i] = StreamPatternByte(sent + i);
        socket.Send(std::string_view(chunk).substr(0, size), Left(deadline_));
        sent += size;
        std::lock_guard guard(lock_);
        patternSent_ += size;
    }
}

void OriginServer::ReleaseHeld() {
    std::lock_guard guard(lock_);
    released_ = true;
    changed_.notify_all();
}

std::size_t OriginServer::ConnectionCount() const {
    std::lock_guard guard(lock_);
    return connections_;
}

std::vector<RecordedRequest> OriginServer::Requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

bool OriginServer::WaitForRequests(std::size_t count, Milliseconds timeout) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [&] { return requests_.size() >= count; });
}

bool OriginServer::WaitForResponsesDone(std::size_t count, Milliseconds timeout) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [&] { return responsesDone_ >= count; });
}

std::uint64_t OriginServer::PatternBytesSent() const {
    std::lock_guard guard(lock_);
    return patternSent_;
}

}  // namespace pennaro::testing
