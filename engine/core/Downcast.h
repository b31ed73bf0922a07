#pragma once

#include <memory>
#include <stdexcept>

namespace RozAva {

// Hands an owned object on as the derived type the caller knows it to be.
// Null stays null; an object of another type is a fault in the program (a
// subclass that copies itself as its base), so it throws rather than answer a
// null the caller would take for "nothing there".
template <typename T, typename Base>
std::unique_ptr<T> downcast(std::unique_ptr<Base> owned) {
    if (!owned) return nullptr;
    T* derived = dynamic_cast<T*>(owned.get());
    if (!derived) throw std::logic_error("downcast: the object is not of the type asked for");
    owned.release();
    return std::unique_ptr<T>(derived);
}

}  // namespace RozAva
