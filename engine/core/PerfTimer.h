#pragma once

#include <map>
#include <string>

#include "engine/core/PerfTimerEntry.h"

namespace RozAva {

// Named timers, off unless enabled; disabling discards the entries.
class PerfTimer {
public:
    static bool gIsEnabled;
    // Empty while disabled.
    static std::map<std::string, PerfTimerEntry> gEntries;

    static void setEnabled(bool enabled);
    static bool isEnabled() { return gIsEnabled; }
    static void begin(const std::string& name);
    static void end(const std::string& name);
    static int getEntryCount();
    // The i-th entry in name order; null when there is none.
    static PerfTimerEntry* getEntry(int i);

private:
    static void discardEntries();
};

}  // namespace RozAva
