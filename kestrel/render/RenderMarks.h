#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "kestrel/model/Object.h"
#include "kestrel/model/Ref.h"
#include "kestrel/render/SqlWriter.h"

namespace kestrel {

// The general writer's marks, on the elements held more than once (and the top). Its count-only
// pass marks whether an element's text is being counted and the length of its text at each place
// it has been counted at; the write after it, where that text was first written, so that it is
// copied from there when met again. Kept by the pass, never on the objects, and gone when it
// ends.
class RenderMarks {
  public:
    static constexpr std::size_t kPlaces = static_cast<std::size_t>(Place::Statement) + 1;

    struct Mark {
        Ref<Object> element;     // held, so that no other object takes its address meanwhile
        bool open = false;       // its text is being counted: meeting it now, it contains itself
        std::uint8_t known = 0;  // the places (one bit each) whose length is known
        std::uint32_t length[kPlaces] = {};
        std::uint32_t start[kPlaces] = {};  // the write's: where the text begins

        bool Knows(Place place) const noexcept {
            return (known >> static_cast<unsigned>(place) & 1U) != 0;
        }
        std::uint32_t LengthAt(Place place) const noexcept {
            return length[static_cast<std::size_t>(place)];
        }
        void Counted(Place place, std::size_t size) noexcept {
            // A text never passes the limit, so its length fits.
            assert(size <= SqlWriter::kLongestText);
            length[static_cast<std::size_t>(place)] = static_cast<std::uint32_t>(size);
            known = static_cast<std::uint8_t>(known | 1U << static_cast<unsigned>(place));
            open = false;
        }
        std::uint32_t StartAt(Place place) const noexcept {
            return start[static_cast<std::size_t>(place)];
        }
        void Written(Place place, std::size_t from, std::size_t size) noexcept {
            start[static_cast<std::size_t>(place)] = static_cast<std::uint32_t>(from);
            Counted(place, size);
        }
    };

    Mark& Of(const Object& element) {
        // A part shared all over a tree (one condition in each link of a chain) is met again and
        // again in a row: the one looked up last is at hand.
        if (&element == lastElement_) {
            return *last_;
        }
        auto [found, added] = marks_.try_emplace(&element);
        if (added) {
            found->second.element = Ref<Object>(const_cast<Object*>(&element));
        }
        lastElement_ = &element;
        last_ = &found->second;  // the map's entries stay where they are made
        return found->second;
    }
    bool IsOpen(const Object& element) const {
        const auto found = marks_.find(&element);
        return found != marks_.end() && found->second.open;
    }

  private:
    std::unordered_map<const Object*, Mark> marks_;
    const Object* lastElement_ = nullptr;
    Mark* last_ = nullptr;
};

}  // namespace kestrel
