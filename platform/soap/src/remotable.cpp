#include "soap/remotable.h"

#include <utility>

namespace soap {

namespace {
thread_local DestroyObserver tlObserver = nullptr;
thread_local void* tlObserverContext = nullptr;
}  // namespace

TRemotable::~TRemotable()
{
    if (tlObserver) tlObserver(this, tlObserverContext);
}

void DestroyOwned(TRemotable& self) noexcept
{
    OwnedList first;
    self.DetachOwned(first);
    if (first.empty()) return;

    // Each frame holds an object whose owned objects are being destroyed; the object
    // itself goes when its frame is popped, after everything it owned.
    struct Frame {
        ObjectPtr owner;
        OwnedList items;
        std::size_t next = 0;
    };
    std::vector<Frame> work;
    work.push_back(Frame{nullptr, std::move(first), 0});
    while (!work.empty()) {
        Frame& top = work.back();
        if (top.next == top.items.size()) {
            ObjectPtr done = std::move(top.owner);
            work.pop_back();
            done.reset();  // owns nothing any more: its own destructor does not descend
            continue;
        }
        ObjectPtr item = std::move(top.items[top.next++]);
        OwnedList owned;
        item->DetachOwned(owned);
        if (owned.empty()) {
            item.reset();
        } else {
            work.push_back(Frame{std::move(item), std::move(owned), 0});
        }
    }
}

ScopedDestroyObserver::ScopedDestroyObserver(DestroyObserver observer, void* context) noexcept
    : previous_(tlObserver), previousContext_(tlObserverContext)
{
    tlObserver = observer;
    tlObserverContext = context;
}

ScopedDestroyObserver::~ScopedDestroyObserver()
{
    tlObserver = previous_;
    tlObserverContext = previousContext_;
}

}  // namespace soap
