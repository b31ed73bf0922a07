#pragma once

#include <string>

#include "engine/core/UString.h"

// The in-level messages that open or close one of the flow model's dialogs.
// Each opening pauses the game; the dialog's answer resumes it.

// Asks before the level starts over.
void askRestartLevel();
// Shows the undelete panel over the level.
void confirmUndelete();
// Shows the harder goal of the level from the shown island.
void showOcdCriteria(const std::string& levelId);
void hideOcdCriteria();

// The text of a format with exactly one integer conversion (%d or %i, with
// flags, width and precision) and nothing else to fill; any other text gives
// the bare number, as the format comes from a data file.
Dez::UString formatOneInteger(const Dez::UString& format, int value);
// The same for a format with exactly two integer conversions.
Dez::UString formatTwoIntegers(const Dez::UString& format, int first, int second);
