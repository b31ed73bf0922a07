#pragma once

#include <map>

namespace RozAva {

// Graph copy in two passes: clone() copies every object of a graph and records
// original -> copy in the copy map; remap() then re-points each copy's
// references at the copies of their targets.
class Cloneable {
public:
    using CopyMap = std::map<Cloneable*, Cloneable*>;

    virtual ~Cloneable() = default;
    virtual Cloneable* clone(CopyMap* map) = 0;
    virtual void remap(CopyMap& map) = 0;

    // The copy the map records for original; none when original was not copied.
    template <typename T>
    static T* findCopy(T* original, CopyMap& map) {
        if (!original) return nullptr;
        auto found = map.find(original);
        return found == map.end() ? nullptr : dynamic_cast<T*>(found->second);
    }
};

}  // namespace RozAva
