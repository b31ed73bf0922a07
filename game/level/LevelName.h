#pragma once

// Level ids become folder and file names: letters, digits, '_', '-' and '.'
// only, never empty and never "..".
bool isSafeLevelName(const char* name);
