#include "servers/pop3proxy/ZThinThread.h"

#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

namespace pennaro {

ZThinThread::ZThinThread() = default;

ZThinThread::~ZThinThread() = default;

bool ZThinThread::Start(SIZE_T stackSize, DWORD waitTimeout) {
    stop_ = false;
    waitTimeout_ = waitTimeout;
    finished_.Reset();
    HANDLE thread = CreateThread([this]() -> DWORD {
        Run();
        return 0;
    }, 0, stackSize);
    if (!thread) {
        finished_.Set();
        return false;
    }
    // The thread is never joined through its handle: the finished event says
    // when it is done with the object.
    CloseHandle(thread);
    return true;
}

void ZThinThread::Stop() {
    RequestStop();
    wake_.Set();
    finished_.Wait(INFINITE);
}

void ZThinThread::Run() {
    OnStart();
    while (!stop_) {
        wake_.Wait(waitTimeout_);
        if (stop_) break;
        DoWork();
    }
    OnEnd();
    finished_.Set();  // the last access to the object
}

}  // namespace pennaro
