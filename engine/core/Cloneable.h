#pragma once

#include <map>
#include <memory>

#include "engine/core/Downcast.h"

namespace RozAva {

// Graph copy in two passes: clone() copies every object of a graph and records
// original -> copy in the copy map; remap() then re-points each copy's
// references at the copies of their targets. The map only observes: a copy
// belongs to whoever clone() handed it to.
class Cloneable {
public:
    using CopyMap = std::map<Cloneable*, Cloneable*>;

    virtual ~Cloneable() = default;
    // None for an object that is never copied.
    virtual std::unique_ptr<Cloneable> clone(CopyMap* map) = 0;
    virtual void remap(CopyMap& map) = 0;

    // clone() answered as the original's own type.
    template <typename T>
    static std::unique_ptr<T> typedClone(T& original, CopyMap* map) {
        return downcast<T>(original.clone(map));
    }

    // The copy the map records for original; none when original was not copied.
    template <typename T>
    static T* findCopy(T* original, CopyMap& map) {
        if (!original) return nullptr;
        auto found = map.find(original);
        return found == map.end() ? nullptr : dynamic_cast<T*>(found->second);
    }

protected:
    // Records this object's copy in the map, when there is one, and hands it on.
    std::unique_ptr<Cloneable> recorded(std::unique_ptr<Cloneable> copy, CopyMap* map) {
        if (map) (*map)[this] = copy.get();
        return copy;
    }
};

}  // namespace RozAva
