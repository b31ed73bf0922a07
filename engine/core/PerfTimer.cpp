#include "engine/core/PerfTimer.h"

#include <ctime>
#include <iterator>

namespace RozAva {

bool PerfTimer::gIsEnabled = false;
std::map<std::string, PerfTimerEntry> PerfTimer::gEntries;

void PerfTimer::discardEntries() {
    gEntries.clear();
}

void PerfTimer::setEnabled(bool enabled) {
    discardEntries();
    gIsEnabled = enabled;
}

void PerfTimer::begin(const std::string& name) {
    if (!gIsEnabled) return;
    PerfTimerEntry& entry = gEntries.try_emplace(name, name).first->second;
    ++entry.count;
    entry.start = std::clock();
}

void PerfTimer::end(const std::string& name) {
    if (!gIsEnabled) return;
    auto found = gEntries.find(name);
    if (found == gEntries.end() || found->second.start < 0) return;
    PerfTimerEntry* entry = &found->second;
    const long elapsed = std::clock() - entry->start;
    entry->total += elapsed;
    if (entry->minimum < 0 || elapsed < entry->minimum) entry->minimum = elapsed;
    if (entry->maximum < 0 || elapsed > entry->maximum) entry->maximum = elapsed;
    entry->start = -1;
}

int PerfTimer::getEntryCount() {
    return static_cast<int>(gEntries.size());
}

PerfTimerEntry* PerfTimer::getEntry(int i) {
    if (i < 0 || i >= getEntryCount()) return nullptr;
    return &std::next(gEntries.begin(), i)->second;
}

}  // namespace RozAva
