#pragma once

#include <unordered_map>
#include <vector>

#include "kestrel/model/Object.h"
#include "kestrel/model/Ref.h"
#include "kestrel/model/Text.h"
#include "kestrel/model/Value.h"
#include "kestrel/model/ValueVector.h"

namespace kestrel {

// What a rendering learned from client objects, keyed by the object: each client's text, list
// and qualifier, asked once and held until the outermost rendering on the thread ends. A
// rendering that a client's text starts inside another shares them, so a client appears with one
// text in a statement however renderings nest. Nothing is kept on the objects themselves: a tree
// that moves to another thread finds nothing of this rendering.
class Captures {
  public:
    // What one client object gave. Each answer has its own flag: an object may be an element and
    // a relation at once.
    struct Capture {
        Ref<Object> owner;    // held, so that no other object takes its address meanwhile
        bool asking = false;  // its code is running: meeting it again, it contains itself
        bool hasText = false;
        bool hasItems = false;
        bool hasQualifier = false;
        Text text;
        Text qualifier;
        ValueVector items;
    };

    Captures() = default;
    Captures(const Captures&) = delete;
    Captures& operator=(const Captures&) = delete;

    // The capture of `owner`, empty when it was never asked in this rendering.
    Capture& Of(const Object& owner);
    // An item a list handed out that must outlive the rendering's use of it.
    void Hold(Value item) { held_.push_back(std::move(item)); }

    // The captures of the rendering running on this thread, made by the outermost for the time
    // it runs.
    class OfThread {
      public:
        OfThread();
        ~OfThread();
        OfThread(const OfThread&) = delete;
        OfThread& operator=(const OfThread&) = delete;
        Captures& operator*() const noexcept { return *captures_; }

      private:
        Captures* captures_;
        bool outermost_;
    };

  private:
    std::unordered_map<const void*, Capture> byOwner_;  // by the client (see Of)
    std::vector<Value> held_;
};

}  // namespace kestrel
