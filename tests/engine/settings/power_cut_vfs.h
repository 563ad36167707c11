#pragma once

#include <cstddef>
#include <memory>
#include <random>

namespace settings_test {

// An SQLite VFS that keeps its files in memory and records every write, truncation, sync and
// delete, so that a power cut can be replayed at any point of the record: what a file had at its
// last sync survives, later writes may be lost, and the last one that reached the disk may be
// torn part-way through a page. Registered under its name for as long as it lives; one
// connection at a time.
class PowerCutVfs {
public:
    explicit PowerCutVfs(const char* name);
    ~PowerCutVfs();
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    // Operations recorded so far.
    std::size_t recorded() const;
    // Stops recording; later operations still change the files.
    void stopRecording();
    // Makes the files what a power cut after the first `operations` recorded operations leaves,
    // choosing which unsynced writes reached the disk, and how torn the last was, with rng.
    void cutPower(std::size_t operations, std::mt19937& rng);

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace settings_test
