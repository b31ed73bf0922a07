/*
 * Defines the shared object that holds the body renderers by value.
 */
#include "game/render/RendererFactory.h"

RendererFactory RendererFactory::gInstance;
