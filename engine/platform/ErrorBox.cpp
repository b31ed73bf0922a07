#include "engine/platform/ErrorBox.h"

#include <SDL.h>

#include <atomic>

namespace Dez {

namespace {

std::atomic<bool> gBoxesKeptToStandardError{false};

}  // namespace

void ErrorBox::keepToStandardError() {
    gBoxesKeptToStandardError = true;
}

bool ErrorBox::keptToStandardError() {
    return gBoxesKeptToStandardError;
}

void ErrorBox::show(const char* title, const std::string& message, SDL_Window* parent) {
    if (keptToStandardError()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message.c_str(), parent);
}

}  // namespace Dez
