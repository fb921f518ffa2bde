#include "servers/webproxy/HTTPConnectionThread.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>

#include "servers/webproxy/ChunkedBodyDecoder.h"
#include "servers/webproxy/FetchExceptions.h"
#include "servers/webproxy/HTTPTokens.h"
#include "servers/webproxy/PageModeHandlers.h"
#include "servers/webproxy/ProxyExceptions.h"
#include "servers/webproxy/RequestDispatcher.h"

namespace pennaro {

namespace {

constexpr std::size_t kReceiveBlock = 8192;
// After a reply, what a browser still sends is read and dropped for a while,
// so that closing with unread bytes does not reset the reply away.
constexpr std::size_t kDrainBytes = 64 * 1024;
constexpr Milliseconds kDrainTime{500};

std::string UpperCased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// The second word of the request line starts with "/".
bool IsOriginForm(const std::string& firstLine) {
    const std::size_t blank = firstLine.find(' ');
    if (blank == std::string::npos) return false;
    const std::size_t target = firstLine.find_first_not_of(' ', blank);
    return target != std::string::npos && firstLine[target] == '/';
}

bool NamesThisProxy(const std::string& host, std::uint16_t port) {
    const std::string lower = LowerCased(host);
    const std::string suffix = ":" + std::to_string(port);
    const std::array<std::string, 3> names = {"127.0.0.1" + suffix, "localhost" + suffix, "[::1]" + suffix};
    return std::find(names.begin(), names.end(), lower) != names.end();
}

}  // namespace

void HTTPConnectionThread::RequestStop() {
    stopRequested_.store(true);
    if (translating_.load() && runtime_.handlers) {
        runtime_.handlers->StopTranslation(*this);
    } else {
        socket_.Wake();
    }
}

void HTTPConnectionThread::SetTranslating(bool translating) {
    translating_.store(translating);
    // A stop that came while the flag was being set must not be lost.
    if (!translating && stopRequested_.load()) socket_.Wake();
}

void HTTPConnectionThread::Send(std::string_view bytes) {
    replyStarted_ = true;
    socket_.Send(bytes, runtime_.settings.sendTimeout);
}

void HTTPConnectionThread::Run() noexcept {
    try {
        std::string body;
        ReadRequest(request_, body);
        if (runtime_.dispatcher) {
            runtime_.dispatcher(*this, request_, std::move(body));
        } else {
            HandleRequest(*this, request_, std::move(body));
        }
    } catch (const HeadLimitError& error) {
        SendErrorReply(error.Status(), ErrorPageKind::UnknownError);
    } catch (const RequestRefused& error) {
        SendErrorReply(error.Status(), ErrorPageKind::UnknownError);
    } catch (const FailedToConnectException&) {
        SendErrorReply(502, ErrorPageKind::ConnectionTimedOut);
    } catch (const ConnectException&) {
        SendErrorReply(504, ErrorPageKind::ConnectionTimedOut);
    } catch (const CannotStartEngineException&) {
        SendErrorReply(500, ErrorPageKind::EngineStartFailure);
    } catch (const CLSIDNoLongerInCache&) {
        SendErrorReply(500, ErrorPageKind::PageNoLongerInCache);
    } catch (const ExceptionFromEngine& error) {
        SendErrorReply(500, ErrorPageKind::EngineError, error.Text());
    } catch (const BadOriginResponse&) {
        SendErrorReply(502, ErrorPageKind::UnknownError);
    } catch (const SocketError&) {
        // The browser went, was too slow, or the proxy is stopping: there is
        // no one to answer.
    } catch (...) {
        SendErrorReply(500, ErrorPageKind::UnknownError);
    }
    CloseGracefully();
}

void HTTPConnectionThread::SendErrorReply(int status, ErrorPageKind kind, std::string_view engineText) {
    if (stopRequested_.load() || replyStarted_) return;
    try {
        Send(ErrorReply(status, kind, runtime_.language, engineText));
    } catch (const SocketError&) {
    }
}

void HTTPConnectionThread::CloseGracefully() {
    if (!replyStarted_ || stopRequested_.load() || socket_.IsWoken()) return;
    ::shutdown(socket_.Descriptor(), SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + kDrainTime;
    std::array<char, kReceiveBlock> buffer;
    std::size_t drained = 0;
    try {
        while (drained < kDrainBytes) {
            const auto left = std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            const std::size_t got = socket_.Recv(buffer.data(), buffer.size(), left);
            if (got == 0) break;
            drained += got;
        }
    } catch (const SocketError&) {
    }
}

void HTTPConnectionThread::ReadRequest(HTTPMessageHead& head, std::string& body) {
    std::string leftover = head.ReadFromSocket(socket_, runtime_.settings.headLimits);
    if (!head.IsComplete()) {
        if (head.BytesRead() == 0) throw SocketError(SocketErrorKind::ClosedByPeer, "no request");
        throw RequestRefused(400, "the request head ended early");
    }
    if (head.GetMethod().empty() || head.GetVersion().empty()) throw RequestRefused(400, "no request line");
    CheckRefusals(head);
    ReadBody(head, std::move(leftover), body);
}

void HTTPConnectionThread::CheckRefusals(const HTTPMessageHead& head) const {
    if (UpperCased(head.GetMethod()) == "CONNECT") throw RequestRefused(501, "no tunnels");
    if (IsOriginForm(head.FirstLine()) && head.HasHeader("host") &&
        !NamesThisProxy(head.GetHeader("host"), runtime_.listenPort)) {
        throw RequestRefused(403, "an origin-form request for another host");
    }
}

void HTTPConnectionThread::ReadBody(HTTPMessageHead& head, std::string leftover, std::string& body) {
    if (head.Ambiguity() != FramingAmbiguity::None) throw RequestRefused(400, "two ways to end the body");
    const bool post = UpperCased(head.GetMethod()) == "POST";
    const std::size_t cap = runtime_.settings.maxBodyBytes;
    std::array<char, kReceiveBlock> buffer;
    if (head.HasHeader("transfer-encoding")) {
        const std::string field = head.GetHeader("transfer-encoding");
        const auto codings = SplitCommaList(field);
        if (codings.empty() || LowerCased(codings.back()) != "chunked" || codings.size() > 1) {
            throw RequestRefused(501, "a transfer coding the proxy does not read");
        }
        ReadChunkedBody(std::move(leftover), body);
    } else if (!head.GetHeader("content-length").empty()) {
        const std::uint64_t length = LeadingDecimal(head.GetHeader("content-length"));
        if (length > cap) throw RequestRefused(413, "the body is too large");
        body = std::move(leftover);
        while (body.size() < length) {
            const std::size_t got = socket_.Recv(buffer.data(), buffer.size(), runtime_.settings.bodyIdleTimeout);
            if (got == 0) break;
            body.append(buffer.data(), got);
        }
        if (body.size() > length) body.resize(length);
    } else if (post) {
        // Without a length the body ends when the browser closes its side.
        body = std::move(leftover);
        while (true) {
            if (body.size() > cap) throw RequestRefused(413, "the body is too large");
            const std::size_t got = socket_.Recv(buffer.data(), buffer.size(), runtime_.settings.bodyIdleTimeout);
            if (got == 0) break;
            body.append(buffer.data(), got);
        }
    } else {
        return;  // no body declared: what followed the head is not passed on
    }
    head.RemoveHeader("transfer-encoding");
    head.RemoveHeader("content-length");
    head.SetHeader("Content-Length", std::to_string(body.size()));
}

void HTTPConnectionThread::ReadChunkedBody(std::string leftover, std::string& body) {
    ChunkedBodyDecoder decoder;
    std::array<char, kReceiveBlock> buffer;
    std::string_view piece = leftover;
    try {
        while (true) {
            decoder.Decode(piece, body);
            if (body.size() > runtime_.settings.maxBodyBytes) throw RequestRefused(413, "the body is too large");
            if (decoder.Finished()) return;
            const std::size_t got = socket_.Recv(buffer.data(), buffer.size(), runtime_.settings.bodyIdleTimeout);
            if (got == 0) throw RequestRefused(400, "the chunked body ended early");
            piece = std::string_view(buffer.data(), got);
        }
    } catch (const ChunkedBodyError& error) {
        throw RequestRefused(400, error.what());
    }
}

}  // namespace pennaro
