#pragma once
// Work a server object starts on its queue that may outlive the object (a
// dictionary lookup whose client let the manager go): the server module is
// held from the post until the work has run and what it captured is gone,
// so the server never ends under it.
#include <memory>
#include <utility>

#include "engine/common/BoundedWorkQueue.h"
#include "platform/com/ComObject.h"

namespace pennaro {

struct ServerModuleHold {
    ServerModuleHold() { detail::LockActiveModule(); }
    ~ServerModuleHold() { detail::UnlockActiveModule(); }
    ServerModuleHold(const ServerModuleHold&) = delete;
    ServerModuleHold& operator=(const ServerModuleHold&) = delete;
};

// False (nothing runs, the hold is let go) when the queue refuses the work.
template <typename Work>
bool PostWhileServerHeld(BoundedWorkQueue& queue, Work work) {
    auto task = std::make_shared<Work>(std::move(work));
    auto hold = std::make_shared<ServerModuleHold>();
    return queue.Post([task = std::move(task), hold = std::move(hold)]() mutable {
        (*task)();
        task.reset();  // the client's objects go before the server may end
        hold.reset();
    });
}

}  // namespace pennaro
