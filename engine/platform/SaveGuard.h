#pragma once

#include <string>

namespace Dez {

// Asked before each save of the store whether this program may write the
// save now: two programs that both write one home folder's save would each
// put their whole store over the other's.
class SaveGuard {
public:
    virtual ~SaveGuard() = default;
    // Empty when the save may go ahead; otherwise why it may not, in words
    // for the player.
    virtual std::string refusalToSave() = 0;
};

}  // namespace Dez
